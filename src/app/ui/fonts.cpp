#include "app/ui/fonts.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

#include <imgui.h>

namespace brisnel::app::ui {

namespace {

// What a font of the atlas is, read back from its name; false for fonts
// that are not the shell's (the monospace family, a test's own).
bool parse(const ImFont* font, float& size, bool& bold) {
    if (!font || !font->ConfigData) return false;
    const char* name = font->ConfigData->Name;
    double points = 0.0;
    if (std::sscanf(name, "brisnel %lf", &points) != 1) return false;
    size = static_cast<float>(points);
    bold = std::strstr(name, " bold") != nullptr;
    return true;
}

}  // namespace

ImFont* find_font(const ImFontAtlas& atlas, float size, bool bold) {
    if (atlas.Fonts.Size == 0) return nullptr;
    ImFont* nearest = nullptr;
    float distance = 0.0f;
    for (ImFont* f : atlas.Fonts) {
        float s = 0.0f;
        bool b = false;
        if (!parse(f, s, b) || b != bold) continue;
        const float d = std::fabs(s - size);
        if (d == 0.0f) return f;
        if (!nearest || d < distance) {
            nearest = f;
            distance = d;
        }
    }
    return nearest ? nearest : atlas.Fonts[0];
}

ImFont* font(float size, bool bold) {
    ImFont* f = find_font(*ImGui::GetIO().Fonts, size, bold);
    return f ? f : ImGui::GetFont();
}

}  // namespace brisnel::app::ui
