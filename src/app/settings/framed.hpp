#pragma once
// A filled box drawn around the items of the settings manager's screens
// (an empty tab's box, a profile's card, a format in the editor).

#include <algorithm>
#include <string_view>

#include <imgui.h>

namespace brisnel::app::settings {

// A filled box around what is drawn between `begin` and `end`, spanning
// the width available: the contents go to the upper channel, and the fill
// is put beneath once their height is known.
class Framed {
public:
    void begin(float margin) {
        margin_ = margin;
        list_ = ImGui::GetWindowDrawList();
        splitter_.Split(list_, 2);
        splitter_.SetCurrentChannel(list_, 1);
        start_ = ImGui::GetCursorScreenPos();
        width_ = ImGui::GetContentRegionAvail().x;
        ImGui::SetCursorScreenPos(ImVec2(start_.x + margin, start_.y + margin));
        ImGui::BeginGroup();
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + std::max(1.0f, width_ - 2.0f * margin));
    }

    void end(ImU32 fill, float rounding) {
        ImGui::PopTextWrapPos();
        ImGui::EndGroup();
        const ImVec2 max(start_.x + width_, ImGui::GetItemRectMax().y + margin_);
        splitter_.SetCurrentChannel(list_, 0);
        list_->AddRectFilled(start_, max, fill, rounding);
        splitter_.Merge(list_);
        ImGui::SetCursorScreenPos(start_);
        ImGui::Dummy(ImVec2(width_, max.y - start_.y));
    }

private:
    ImDrawListSplitter splitter_;
    ImDrawList* list_ = nullptr;
    ImVec2 start_{};
    float width_ = 0.0f;
    float margin_ = 0.0f;
};

// Lines that wrap at the current wrap position, drawn as plain text.
inline void wrapped(std::string_view text, ImU32 ink = 0) {
    if (ink != 0) ImGui::PushStyleColor(ImGuiCol_Text, ink);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    if (ink != 0) ImGui::PopStyleColor();
}

}  // namespace brisnel::app::settings
