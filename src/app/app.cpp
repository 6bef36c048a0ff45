#include "app/app.hpp"

#include <GL/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <utility>

namespace brisnel::app {

Texture::Texture(Texture&& other) noexcept
    : name_(std::exchange(other.name_, 0)), width_(other.width_), height_(other.height_) {}

Texture& Texture::operator=(Texture&& other) noexcept {
    if (this != &other) {
        if (name_) glDeleteTextures(1, &name_);
        name_ = std::exchange(other.name_, 0);
        width_ = other.width_;
        height_ = other.height_;
    }
    return *this;
}

Texture::~Texture() {
    if (name_) glDeleteTextures(1, &name_);
}

Texture Texture::upload(const std::uint8_t* rgba, int width, int height) {
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    Texture t;
    glGenTextures(1, &t.name_);
    glBindTexture(GL_TEXTURE_2D, t.name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    t.width_ = width;
    t.height_ = height;
    return t;
}

ImTextureID Texture::id() const { return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(name_)); }

namespace {

void premultiplied_blend(const ImDrawList*, const ImDrawCmd*) { glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); }

}  // namespace

void paint_premultiplied(ImDrawList* list, const Texture& texture, ImVec2 min, ImVec2 max, float opacity) {
    if (!texture) return;
    // A premultiplied colour fades by scaling all four channels alike.
    const int a = static_cast<int>(std::clamp(opacity, 0.0f, 1.0f) * 255.0f + 0.5f);
    list->AddCallback(premultiplied_blend, nullptr);
    list->AddImage(texture.id(), min, max, ImVec2(0, 0), ImVec2(1, 1), IM_COL32(a, a, a, a));
    list->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}

namespace {

double repaint_at = -1.0;  // glfwGetTime() of the next delayed frame; negative for none

}  // namespace

void request_repaint() { glfwPostEmptyEvent(); }

void request_repaint_after(double seconds) {
    const double at = glfwGetTime() + std::max(seconds, 0.0);
    if (repaint_at < 0.0 || at < repaint_at) repaint_at = at;
}

void request_close() {
    if (GLFWwindow* window = glfwGetCurrentContext()) glfwSetWindowShouldClose(window, GLFW_TRUE);
}

double take_repaint_wait() {
    if (repaint_at < 0.0) return -1.0;
    const double wait = std::max(repaint_at - glfwGetTime(), 0.0);
    repaint_at = -1.0;
    return wait;
}

App App::create(std::vector<std::filesystem::path> paths, Texture icon, Texture picture) {
    App app;
    app.icon = std::move(icon);
    app.picture = std::move(picture);
    app.opening = std::move(paths);
    return app;
}

void App::update() {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->WorkPos);
    ImGui::SetNextWindowSize(viewport->WorkSize);
    constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                       ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus;
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::Begin("##app", nullptr, flags);
    ImGui::PopStyleVar(2);

    // The picture beneath the view, as tall as the window allows, at the right.
    if (picture) {
        const ImVec2 origin = viewport->WorkPos;
        const ImVec2 size = viewport->WorkSize;
        const float scale = std::min(size.y * 0.92f / picture.height(), size.x * 0.6f / picture.width());
        const ImVec2 extent(picture.width() * scale, picture.height() * scale);
        const ImVec2 min(origin.x + size.x - extent.x - 24.0f, origin.y + (size.y - extent.y) / 2.0f);
        paint_premultiplied(ImGui::GetWindowDrawList(), picture, min, ImVec2(min.x + extent.x, min.y + extent.y));
    }

    if (icon) {
        ImGui::Image(icon.id(), ImVec2(64, 64));
        ImGui::SameLine();
    }
    ImGui::BeginGroup();
    ImGui::TextUnformatted("brisnel");
    ImGui::TextUnformatted("端末内処理   /   外部送信なし");
    ImGui::EndGroup();

    ImGui::End();
}

}  // namespace brisnel::app
