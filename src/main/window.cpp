#include "main/window.hpp"

#include <imgui.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>

#include <GL/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <thread>
#include <string>
#include <utility>

#include "app/app.hpp"
#include "app/keys.hpp"
#include "main/drag.hpp"
#include "main/fonts.hpp"
#include "main/keys.hpp"
#include "main/picture.hpp"
#include "main/style.hpp"
#include "platform/platform.hpp"

namespace brisnel::main {

namespace {

// GLFW reports its failures through a callback; the last text is kept for
// the error the window role ends with.
std::string& last_glfw_error() {
    static std::string text;
    return text;
}

void on_glfw_error(int, const char* description) { last_glfw_error() = description ? description : ""; }

Error glfw_failure() {
    const std::string& text = last_glfw_error();
    return Error(text.empty() ? std::string("ウィンドウを作成できません") : text);
}

// Frames drawn after each wake-up before the loop waits again. The toolkit
// settles hover and sizes over a frame or two, and it keeps a newly opened
// popup or window hidden in its first frame, so one frame per event would
// leave a menu or modal window unshown until the next event. A click whose
// press and release arrive in one wake-up needs a frame more: the press
// opens a drop-down, the release lands a frame later, and the list shows one
// frame after that.
constexpr int kSettleFrames = 4;

// The window whose drops are being collected (there is one window).
class Window;
Window* g_window = nullptr;

class Window {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window() {
        if (g_window == this) g_window = nullptr;
        app_.reset();  // textures go while the drawing context is current
        drag_.stop();   // while the window library's display is open
        if (imgui_) {
            if (backends_) {
                ImGui_ImplOpenGL3_Shutdown();
                ImGui_ImplGlfw_Shutdown();
            }
            ImGui::DestroyContext();
        }
        if (window_) glfwDestroyWindow(window_);
        if (glfw_) glfwTerminate();
    }

    Status run(std::vector<std::filesystem::path> paths, const WindowOptions& options) {
        // Rasterising the font set is the longest step of the start-up and
        // needs neither the window nor the toolkit's context: it runs while
        // the picture is decoded and the window opens.
        const std::span<const std::filesystem::path> font_files = options.font_files;
        std::thread fonts([this, font_files] {
            build_fonts(*atlas_, font_files);
            // The renderer takes the atlas as RGBA: convert it here too.
            unsigned char* pixels = nullptr;
            int width = 0, height = 0;
            atlas_->GetTexDataAsRGBA32(&pixels, &width, &height);
        });
        struct Join {
            std::thread& thread;
            ~Join() {
                if (thread.joinable()) thread.join();
            }
        } join{fonts};

        const Rgba picture = builtin_picture();
        Rgba icon = cut(picture, kIconLeft, kIconTop, kIconSide, kIconSide);

        glfwSetErrorCallback(on_glfw_error);
        if (!glfwInit()) return fail(glfw_failure());
        glfw_ = true;
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
        last_glfw_error().clear();
        window_ = glfwCreateWindow(kWindowWidth, kWindowHeight, kWindowTitle, nullptr, nullptr);
        if (!window_) return fail(glfw_failure());
        glfwSetWindowSizeLimits(window_, kMinWindowWidth, kMinWindowHeight, GLFW_DONT_CARE, GLFW_DONT_CARE);
        const GLFWimage image{icon.width, icon.height, icon.pixels.data()};
        glfwSetWindowIcon(window_, 1, &image);
        glfwMakeContextCurrent(window_);
        glfwSwapInterval(1);

        IMGUI_CHECKVERSION();
        fonts.join();
        ImGui::CreateContext(atlas_.get());
        imgui_ = true;
        ImGuiIO& io = ImGui::GetIO();
        // Nothing of the toolkit's own state is kept between runs.
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        install_style(ImGui::GetStyle());
        if (!ImGui_ImplGlfw_InitForOpenGL(window_, true) || !ImGui_ImplOpenGL3_Init("#version 130")) {
            return fail(Error("ウィンドウを作成できません"));
        }
        backends_ = true;
        // After the back end's callbacks: the recorder chains in front of its
        // key callback. Drops have no back-end callback to keep.
        install_keys(keys_, window_);
        g_window = this;
        glfwSetDropCallback(window_, &Window::on_drop);
        drag_.watch(window_);

        app::ui::Texture icon_texture = app::ui::Texture::upload(icon.pixels.data(), icon.width, icon.height);
        const Rgba back = background(picture);
        app::ui::Texture picture_texture = app::ui::Texture::upload(back.pixels.data(), back.width, back.height);
        // GLFW allows an empty event to be posted from any thread while it is
        // initialised; it wakes the loop below.
        app::Setup setup = app::Setup::window([] { glfwPostEmptyEvent(); });
        app_.emplace(app::App::create(std::move(paths), std::move(icon_texture), std::move(picture_texture),
                                      std::move(setup)));
        app::Host& host = app_->host;
        host.keys = &keys_;
        host.commands.close = [this] { close(); };
        // The export window's 100 ms while it saves is the only timed frame.
        host.exports.repaint_after = [this](double seconds) { repaint_after(seconds); };
        host.exports.repaint = [] { glfwPostEmptyEvent(); };
        host.crosshair = [this] { return show_crosshair(); };

        loop(options);
        return {};
    }

private:
    void loop(const WindowOptions& options) {
        unsigned long frame = 0;
        int settle = kSettleFrames;
        while (!glfwWindowShouldClose(window_)) {
            if (settle <= 0) {
                const double wait = take_repaint_wait();
                if (wait < 0.0) glfwWaitEvents();
                else glfwWaitEventsTimeout(wait);
                settle = kSettleFrames;
                if (glfwWindowShouldClose(window_)) break;
            } else {
                glfwPollEvents();
            }
            --settle;

            keys_.begin_frame(&ImGui::GetIO());
            app_->host.dropped = std::move(dropped_);
            dropped_.clear();
            app_->host.dragging = drag_.dragging();
            ImGui_ImplOpenGL3_NewFrame();
            ImGui_ImplGlfw_NewFrame();
            ImGui::NewFrame();
            app_->update();
            ImGui::Render();
            // Files the frame did not take are gone, not kept for later.
            app_->host.dropped.clear();

            int width = 0, height = 0;
            glfwGetFramebufferSize(window_, &width, &height);
            glViewport(0, 0, std::max(width, 0), std::max(height, 0));
            // Dark grey at alpha 180, premultiplied; the panels cover it.
            glClearColor(12.0f / 255.0f, 12.0f / 255.0f, 12.0f / 255.0f, 180.0f / 255.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
            glfwSwapBuffers(window_);

            ++frame;
            if (frame == 1) {
                // The atlas lives on the card now; its pixels and the font
                // files are no longer needed in memory.
                ImGui::GetIO().Fonts->ClearTexData();
            }
            if (options.after_frame) options.after_frame(FrameReport{frame, ImGui::GetIO().Fonts, [this] { close(); }});
        }
    }

    // Closes the window once the current frame is done.
    void close() { glfwSetWindowShouldClose(window_, GLFW_TRUE); }

    // Asks for a frame after `seconds`, for waits without input.
    void repaint_after(double seconds) {
        const double at = glfwGetTime() + std::max(seconds, 0.0);
        if (repaint_at_ < 0.0 || at < repaint_at_) repaint_at_ = at;
    }

    // How long the loop may wait for input before a frame is due, in seconds,
    // or a negative value for no limit; takes the delayed request.
    double take_repaint_wait() {
        if (repaint_at_ < 0.0) return -1.0;
        const double wait = std::max(repaint_at_ - glfwGetTime(), 0.0);
        repaint_at_ = -1.0;
        return wait;
    }

    bool show_crosshair() {
        if (!crosshair_) crosshair_ = glfwCreateStandardCursor(GLFW_CROSSHAIR_CURSOR);
        if (!crosshair_) return false;
        glfwSetCursor(window_, crosshair_);
        return true;
    }

    static void on_drop(GLFWwindow*, int count, const char** names) {
        if (!g_window) return;
        g_window->drag_.dropped();
        if (!names) return;
        for (int i = 0; i < count; ++i) {
            // An item without a path is skipped.
            if (names[i] && *names[i]) g_window->dropped_.emplace_back(platform::path_from_utf8(names[i]));
        }
        glfwPostEmptyEvent();
    }

    // Shared with the toolkit's context, which never frees it; it goes after
    // the context.
    std::unique_ptr<ImFontAtlas> atlas_ = std::make_unique<ImFontAtlas>();
    std::vector<std::filesystem::path> dropped_;  // since the last frame
    app::KeyRecorder keys_;
    DragWatch drag_;                      // files dragged over the window
    double repaint_at_ = -1.0;            // glfwGetTime() of the next delayed frame; negative for none
    GLFWcursor* crosshair_ = nullptr;     // made on first use, destroyed with the window
    bool glfw_ = false;
    bool imgui_ = false;
    bool backends_ = false;
    GLFWwindow* window_ = nullptr;
    std::optional<app::App> app_;
};

}  // namespace

WindowOptions default_window_options() { return WindowOptions{japanese_font_files(), {}}; }

Status run_window(std::vector<std::filesystem::path> paths, const WindowOptions& options) {
    Window window;
    return window.run(std::move(paths), options);
}

}  // namespace brisnel::main
