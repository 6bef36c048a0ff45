/*
 * Draws the editors of a column's reading condition and ignored flag in immediate mode.
 * hints::control() works on a copy: shown() normalises the stored entry, the field editors for its
 * kind change the copy, and a difference is written back through store(), which keeps the list
 * sparse. The notation editors change their argument in place, which for a column is that same
 * copy. ignore_control() follows the same pattern with a flag instead of a condition.
 */
#include "app/analysis/conditions.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include <imgui.h>

#include "app/ui/button.hpp"
#include "app/ui/palette.hpp"
#include "app/ui/text.hpp"
#include "app/ui/toolkit.hpp"
#include "core/text.hpp"

namespace brisnel::app::analysis {

namespace colour = ui::colour;

namespace {

constexpr std::size_t kMaxLength = 64;
constexpr std::size_t kMaxPattern = 64;
constexpr int kMaxDecimals = 12;

bool is_figure(hints::Kind kind) { return kind == hints::Kind::amount || kind == hints::Kind::rate; }

// A choice of a row: the shell's button, filled while it is the one chosen.
bool choice(std::string_view text, bool chosen) {
    // Places the button behind the item drawn before it, so a row has to draw its label first.
    ImGui::SameLine();
    return ui::button(text, chosen);
}

// Brings a sparse list to the column count, stores the entry and empties the
// list when every entry is the default.
template <typename T>
void store(std::vector<T>& list, std::size_t index, std::size_t columns, const T& entry) {
    // Every column has a row, so the index lies below the count; a larger
    // one still gets its entry.
    list.resize(std::max(columns, index + 1));
    // With five columns and an empty list, setting entry 2 makes the list five long with four
    // defaults. Setting entry 2 back to the default empties it again.
    list[index] = entry;
    if (std::all_of(list.begin(), list.end(), [](const T& e) { return e == T{}; })) list.clear();
}

// Runs inside ImGui after each edit. The excess goes through DeleteChars, which keeps ImGui's own
// text length and cursor in step with the buffer; shortening the buffer directly would not.
int limit_pattern(ImGuiInputTextCallbackData* data) {
    const std::string_view text(data->Buf, static_cast<std::size_t>(data->BufTextLen));
    const std::size_t keep = char_prefix(text, kMaxPattern);
    if (keep < text.size()) data->DeleteChars(static_cast<int>(keep), static_cast<int>(text.size() - keep));
    return 0;
}

void kind_selector(hints::Hint& hint) {
    ImGui::SetNextItemWidth(100.0f);
    if (ImGui::BeginCombo("##kind", brisnel::analysis::hints::label(hint.kind))) {
        for (const hints::Kind kind : hints::kKindOrder) {
            // Picking the current kind again is ignored, since with_kind() would wipe its pattern
            // and notation.
            if (ImGui::Selectable(brisnel::analysis::hints::label(kind), kind == hint.kind) && kind != hint.kind)
                hint = hints::with_kind(hint, kind);
        }
        ImGui::EndCombo();
    }
    ui::hover_text(hints::kConditionHelp);
}

void pattern_field(hints::Hint& hint) {
    char buffer[kMaxPattern * 4 + 1] = {};
    // std::string::copy writes no terminator. The zeroed buffer and the byte held back supply it:
    // 64 characters of up to four UTF-8 bytes plus one make 257.
    hint.pattern.copy(buffer, std::min(hint.pattern.size(), sizeof buffer - 1));
    ImGui::SetNextItemWidth(90.0f);
    if (ImGui::InputTextWithHint("##pattern", "例 AA9A", buffer, sizeof buffer, ImGuiInputTextFlags_CallbackEdit,
                                 limit_pattern))
        hint.pattern = buffer;
    ui::hover_text(hints::kConditionHelp);
    // Tested after the edit, so the notice follows the typing within the frame.
    if (!hint.valid()) {
        ImGui::SameLine();
        ui::text("要入力", {colour::review});
        ui::hover_text(hints::kConditionHelp);
    }
}

void length_field(hints::Hint& hint) {
    int length = hint.length;
    // The field edits an int because the stored length is narrower; the bounds of 0 and 64 fit the
    // cast back.
    if (ui::drag_count("##length", length, 0, static_cast<int>(kMaxLength), 0.25f, 70.0f, hints::length_text,
                       hints::read_length))
        hint.length = static_cast<std::uint8_t>(length);
    ui::hover_text(hints::kConditionHelp);
}

void verify_all_box(hints::Hint& hint) {
    const bool asks_nothing = hint.kind == hints::Kind::any && hint.length == 0;
    // shown() has cleared this flag before, but the length may have become 0 or the kind may have
    // changed earlier in this frame. Without clearing it here the disabled box could stand ticked
    // and the flag be stored.
    if (asks_nothing) hint.verify_all = false;
    ImGui::BeginDisabled(asks_nothing);
    ImGui::Checkbox("全件", &hint.verify_all);
    ImGui::EndDisabled();
    ui::hover_text(is_figure(hint.kind)
                       ? "符号・円記号と単独の0は常に調べます。全件では記号が見当たらない数字も再OCRします。"
                       : "条件に合っているセルも再OCRします。通常は条件外・信頼度が低いセルのみ。処理時間が増えます。");
}

// Declared ahead because number::control() opens this menu, while the menu itself uses the policy
// rows defined after that function.
void notation_menu(hints::number::Number& notation, hints::Kind kind);

}  // namespace

namespace hints {

Hint shown(Hint hint) {
    // Works on the caller's copy; the stored condition keeps its flag until control() writes a
    // change.
    if (hint.kind == Kind::circle || (hint.kind == Kind::any && hint.length == 0)) hint.verify_all = false;
    return hint;
}

Hint with_kind(Hint hint, Kind kind) {
    hint.kind = kind;
    hint.pattern.clear();
    hint.number = brisnel::analysis::hints::Number{};
    // The other kinds keep the length: going from digits with 8 to letters leaves 8. The
    // verify_all flag is carried over too, and control() clears it where the new kind has no use
    // for it.
    if (kind == Kind::pattern || is_figure(kind) || kind == Kind::circle) hint.length = 0;
    return hint;
}

std::string length_text(int n) { return n == 0 ? std::string("任意") : std::to_string(n) + " 桁"; }

std::optional<int> read_length(std::string_view typed) {
    const std::string_view text = trim(typed);
    if (text == "任意") return 0;
    std::string_view digits = text;
    // "8 桁" loses its suffix and then the blank, leaving "8". The suffix is cut by its byte length
    // because it takes several bytes in UTF-8.
    if (digits.ends_with("桁")) digits = trim(digits.substr(0, digits.size() - std::string_view("桁").size()));
    int n = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // The number must use up the text, so "8a" is refused, as are a lone "桁" and a value too large
    // for an int.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return n;
}

bool control(std::vector<Hint>& list, std::size_t index, std::size_t columns) {
    // The comparison base is the normalised form, not the stored one. A stored flag that shown()
    // drops therefore counts as no change, and merely drawing the row writes nothing.
    const Hint before = shown(index < list.size() ? list[index] : Hint{});
    Hint hint = before;
    // Sets these widgets apart from those of ignore_control(), which pushes the same index in the
    // same row.
    ImGui::PushID("hint");
    ui::push_index(index);
    kind_selector(hint);
    ImGui::SameLine();
    // Read after the selector, so a newly chosen kind brings its own field in the same frame.
    if (is_figure(hint.kind)) {
        number::control(hint.number, hint.kind);
    } else if (hint.kind == Kind::pattern) {
        pattern_field(hint);
    } else if (hint.kind != Kind::circle) {
        length_field(hint);
    }
    if (hint.kind == Kind::circle) {
        hint.verify_all = false;
        ui::text("○ / 空欄");
        ui::hover_text("丸印の形を原稿で確認します。変更は個別採用のみです。");
    } else {
        ImGui::SameLine();
        verify_all_box(hint);
    }
    ImGui::PopID();
    ImGui::PopID();
    if (hint == before) return false;
    store(list, index, columns, hint);
    return true;
}

namespace number {

void control(Number& notation, Kind kind) {
    const std::string summary = notation.label(kind);
    ImGui::PushID("number");
    if (ui::inside_menu()) {
        const bool open = ImGui::BeginMenu("書式");
        // The hover text comes before the submenu's contents so that it belongs to the menu entry,
        // not to something drawn inside.
        ui::hover_text(summary);
        if (open) {
            notation_menu(notation, kind);
            ImGui::EndMenu();
        }
    } else {
        if (ui::button("書式", false)) ImGui::OpenPopup("##notation");
        ui::hover_text(summary);
        ImGui::SetNextWindowSizeConstraints(ImVec2(365.0f, 0.0f), ImVec2(FLT_MAX, FLT_MAX));
        ImGui::PushStyleColor(ImGuiCol_PopupBg, colour::highlight);
        const bool open = ImGui::BeginPopup("##notation");
        // The colour is needed while the pop-up's window begins; popping it here keeps it from
        // pop-ups opened by the contents and balances the push when the pop-up is closed.
        ImGui::PopStyleColor();
        if (open) {
            notation_menu(notation, kind);
            if (ui::button("閉じる", false)) ImGui::CloseCurrentPopup();
            ImGui::EndPopup();
        }
    }
    ImGui::SameLine();
    ui::text(notation.sample(kind), {colour::muted});
    ui::hover_text(summary);
    ImGui::PopID();
}

void control(Policy& policy, std::string_view label) {
    // Both ends are passed because a string_view need not be terminated. The label as id also
    // separates the equal buttons of the comma and unit rows.
    ImGui::PushID(label.data(), label.data() + label.size());
    ui::text(label);
    for (const Policy p : brisnel::analysis::hints::number::kPolicies) {
        if (choice(brisnel::analysis::hints::number::label(p), p == policy)) policy = p;
    }
    ImGui::PopID();
}

}  // namespace number

}  // namespace hints

namespace {

std::string decimals_text(int n) { return std::to_string(n) + " 桁"; }

// An empty optional means any number of decimals, 0 whole numbers, and a larger value exactly that
// many places.
void decimals_row(std::optional<std::uint8_t>& decimals) {
    ImGui::PushID("decimals");
    ui::text("小数点以下");
    if (choice("任意", !decimals)) decimals.reset();
    if (choice("整数", decimals == 0)) decimals = 0;
    const bool fixed = decimals && *decimals > 0;
    // Starts at 1 when coming from whole numbers and at 2 when coming from any. Pressing it while
    // already fixed keeps the count, say 4.
    if (choice("固定", fixed) && !fixed) decimals = decimals ? 1 : 2;
    if (decimals && *decimals > 0) {
        ImGui::SameLine();
        // A stored count above 12 is shown as 12 but stays as stored until the user moves the
        // field.
        int count = std::min<int>(*decimals, kMaxDecimals);
        if (ui::drag_count("##count", count, 1, kMaxDecimals, 0.25f, 70.0f, decimals_text, hints::read_length))
            decimals = static_cast<std::uint8_t>(count);
    }
    ImGui::PopID();
}

void negative_row(brisnel::analysis::hints::number::Negative& negative) {
    ImGui::PushID("negative");
    ui::text("負数");
    for (const auto n : brisnel::analysis::hints::number::kNegatives) {
        if (choice(brisnel::analysis::hints::number::label(n), n == negative)) negative = n;
    }
    ImGui::PopID();
}

void notation_menu(hints::number::Number& notation, hints::Kind kind) {
    ui::text(std::string(brisnel::analysis::hints::label(kind)) + "の書式", {colour::accent, 0.0f, true});
    ImGui::SameLine();
    // Drawn before the rows below change the notation, so the example follows a click one frame
    // later.
    ui::text("例　" + notation.sample(kind), {colour::muted});
    ImGui::Separator();
    hints::number::control(notation.grouping, "3桁カンマ");
    decimals_row(notation.decimals);
    negative_row(notation.negative);
    hints::number::control(notation.unit, kind == hints::Kind::amount ? "¥ または 円" : "末尾の %");
    ImGui::Separator();
    ui::text("カンマ「あり」は整数部が4桁以上のときに必須です。", {colour::muted});
    ui::text("負数の指定にかかわらず、正の値も読み取れます。", {colour::muted});
}

}  // namespace

bool ignore_control(std::vector<bool>& list, std::size_t index, std::size_t columns) {
    // The box needs the address of a real bool, which an element of vector<bool> does not have.
    bool ignored = index < list.size() && list[index];
    ImGui::PushID("ignore");
    ui::push_index(index);
    const bool toggled = ImGui::Checkbox("無視", &ignored);
    ui::hover_text("原稿の列位置と対応は保持し、統合データに値を取り込みません");
    ImGui::PopID();
    ImGui::PopID();
    if (!toggled) return false;
    store(list, index, columns, ignored);
    return true;
}

}  // namespace brisnel::app::analysis
