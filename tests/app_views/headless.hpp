#pragma once
// A toolkit context without a window: frames are laid out and their draw
// data built, nothing is shown. Lines are drawn without anti-aliasing so
// that every rectangle and stroke comes out as plain quads, which the tests
// read back with their corners and colours; the texts drawn are taken from
// the toolkit's log.

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

namespace brisnel::app::testing {

struct Quad {
    ImVec2 min, max;
    ImU32 colour = 0;
    ImTextureID texture = nullptr;
    [[nodiscard]] float width() const { return max.x - min.x; }
    [[nodiscard]] float height() const { return max.y - min.y; }
    [[nodiscard]] bool inside(ImVec2 a, ImVec2 b, float slack = 0.02f) const {
        return min.x >= a.x - slack && min.y >= a.y - slack && max.x <= b.x + slack && max.y <= b.y + slack;
    }
};

inline constexpr int kEscape = 1;
inline constexpr int kBackspace = 2;

class Headless {
public:
    // With an atlas, the context draws with its fonts (a test that finds
    // texts by their glyphs needs one that has them).
    explicit Headless(ImVec2 display = ImVec2(1000.0f, 700.0f), ImFontAtlas* atlas = nullptr) {
        context_ = ImGui::CreateContext(atlas);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        io.DisplaySize = display;
        io.DeltaTime = 1.0f / 60.0f;
        io.KeyMap[ImGuiKey_Escape] = kEscape;
        io.KeyMap[ImGuiKey_Backspace] = kBackspace;
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(1)));
        ImGuiStyle& style = ImGui::GetStyle();
        style.AntiAliasedLines = false;
        style.AntiAliasedLinesUseTex = false;
        style.AntiAliasedFill = false;
    }
    Headless(const Headless&) = delete;
    Headless& operator=(const Headless&) = delete;
    ~Headless() { ImGui::DestroyContext(context_); }

    // One frame with one borderless window filling the display; returns the
    // texts drawn in it, in the toolkit's log form. While it logs, the
    // toolkit lays out every row of a clipped list; `log` false keeps the
    // clipping.
    std::string frame(const std::function<void()>& body, bool log = true) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("test", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        if (log) ImGui::LogToBuffer();
        body();
        std::string logged = GImGui->LogBuffer.c_str();
        if (log) ImGui::LogFinish();
        ImGui::End();
        ImGui::Render();
        // The toolkit ends logged lines with CR LF on Windows; the tests
        // read them in one form.
        std::string lines;
        for (std::size_t i = 0; i < logged.size(); ++i)
            if (!(logged[i] == '\r' && i + 1 < logged.size() && logged[i + 1] == '\n')) lines += logged[i];
        return lines;
    }

    static ImGuiIO& io() { return ImGui::GetIO(); }

    // Moves the pointer and presses or releases the primary button.
    static void pointer(ImVec2 at, bool down) {
        io().MousePos = at;
        io().MouseDown[0] = down;
    }

    // The draw list of the window whose name ends with `suffix` or holds
    // "/suffix_" (a child window); null when there is none.
    static const ImDrawList* list(std::string_view part) {
        const ImDrawData* data = ImGui::GetDrawData();
        for (int i = 0; i < data->CmdListsCount; ++i) {
            const ImDrawList* l = data->CmdLists[i];
            const std::string_view owner = l->_OwnerName ? l->_OwnerName : "";
            if (owner == part || owner.find("/" + std::string(part) + "_") != std::string_view::npos) return l;
        }
        return nullptr;
    }

    // Every run of four vertices that spans an axis-aligned rectangle in one
    // colour: filled rectangles, glyphs, images and the segments of
    // strokes drawn without anti-aliasing.
    static std::vector<Quad> quads(const ImDrawList* l) {
        std::vector<Quad> out;
        if (!l) return out;
        // Which texture each vertex was drawn with.
        std::vector<ImTextureID> texture(static_cast<std::size_t>(l->VtxBuffer.Size), nullptr);
        for (const ImDrawCmd& cmd : l->CmdBuffer) {
            if (cmd.UserCallback) continue;
            for (unsigned k = 0; k < cmd.ElemCount; ++k) {
                const unsigned v = cmd.VtxOffset + l->IdxBuffer[static_cast<int>(cmd.IdxOffset + k)];
                if (v < texture.size()) texture[v] = cmd.TextureId;
            }
        }
        const auto& vb = l->VtxBuffer;
        for (int i = 0; i + 3 < vb.Size;) {
            const ImDrawVert* v = &vb[i];
            std::set<float> xs, ys;
            bool same = true;
            for (int k = 0; k < 4; ++k) {
                xs.insert(v[k].pos.x);
                ys.insert(v[k].pos.y);
                same = same && v[k].col == v[0].col;
            }
            if (same && xs.size() == 2 && ys.size() == 2) {
                out.push_back({ImVec2(*xs.begin(), *ys.begin()), ImVec2(*xs.rbegin(), *ys.rbegin()), v[0].col,
                               texture[static_cast<std::size_t>(i)]});
                i += 4;
            } else {
                ++i;
            }
        }
        return out;
    }

    static std::vector<Quad> quads(const ImDrawList* l, ImU32 colour) {
        std::vector<Quad> out;
        for (const Quad& q : quads(l)) {
            if (q.colour == colour) out.push_back(q);
        }
        return out;
    }

private:
    ImGuiContext* context_ = nullptr;
};

inline ImVec2 centre(const Quad& q) { return ImVec2((q.min.x + q.max.x) * 0.5f, (q.min.y + q.max.y) * 0.5f); }

}  // namespace brisnel::app::testing
