#pragma once
// A toolkit context without a window: frames are laid out and their draw
// lists built, nothing is shown.

#include <functional>

#include <imgui.h>
#include <imgui_internal.h>

namespace brisnel::testing {

class Headless {
public:
    Headless() {
        context_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        io.DisplaySize = ImVec2(800.0f, 600.0f);
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(1)));
    }
    Headless(const Headless&) = delete;
    Headless& operator=(const Headless&) = delete;
    ~Headless() { ImGui::DestroyContext(context_); }

    // One frame with one borderless window at the origin filling the display.
    void frame(const std::function<void()>& body) {
        begin();
        body();
        end();
    }
    void begin() {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("test", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    }
    void end() {
        ImGui::End();
        ImGui::Render();
    }

    static ImGuiIO& io() { return ImGui::GetIO(); }

private:
    ImGuiContext* context_ = nullptr;
};

}  // namespace brisnel::testing
