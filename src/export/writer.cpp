/*
 * Saves a table as delimited text or as an Excel workbook, through a temporary file that takes the
 * final name only after everything has been written and synced. save() checks the request, then
 * hands a Sequence, which joins header and rows into one numbering, to write_text() or
 * write_workbook(). Both stop at the first cell they cannot store and return the error, and save()
 * then returns without publishing. Text cells that look like formulas are refused unless the raw
 * option is set, while the workbook stores its cells as strings and makes no such check.
 */
#include "export/writer.hpp"

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "export/cp932.hpp"
#include "core/text.hpp"
#include "platform/file_move.hpp"
#include "platform/platform.hpp"

namespace brisnel::export_ {

namespace {

constexpr const char* kSheetName = "読取結果";
constexpr std::size_t kMaxRows = 1'048'576;
constexpr std::size_t kMaxColumns = 16'384;
constexpr std::size_t kMaxUnits = 32'767;
constexpr double kMinWidth = 12, kMaxWidth = 55;

// The format must hold two %zu, row first and then column. Text that does not fit the buffer is
// cut off by snprintf.
std::string numbered(const char* format, std::size_t row, std::size_t column) {
    char text[256];
    std::snprintf(text, sizeof text, format, row, column);
    return text;
}

// The rows of one save: the header (when asked for and present), then the rows.
struct Sequence {
    // A reference, so the table must outlive the sequence.
    const Data& data;
    bool with_header;
    [[nodiscard]] std::size_t size() const { return data.rows.size() + (with_header ? 1 : 0); }
    [[nodiscard]] const std::vector<std::string>& operator[](std::size_t i) const {
        // With a header, index 0 is the header and index 1 is data.rows[0]. The header is
        // dereferenced without a test, so with_header may be true only when one is present.
        if (with_header) return i == 0 ? *data.header : data.rows[i - 1];
        return data.rows[i];
    }
};

// Output through an 8 KiB buffer into the temporary file.
class Buffered {
public:
    explicit Buffered(platform::TempFile& file) : file_(file) { buffer_.reserve(kSize); }
    Status put(std::string_view bytes) {
        // Flushing first keeps the bytes in order: with 8000 held, a put of 300 writes the 8000
        // and then holds the 300. A piece of 8192 bytes or more that does not fit beside the held
        // bytes goes straight to the file.
        if (buffer_.size() + bytes.size() > kSize) {
            if (auto s = flush(); !s) return s;
            if (bytes.size() >= kSize) return file_.write(bytes.data(), bytes.size());
        }
        buffer_.append(bytes);
        return {};
    }
    // Nothing flushes on destruction, so the writer must call this at the end or lose the last
    // bytes. The buffer is emptied even when the write fails, so a second call does not retry
    // them.
    Status flush() {
        if (buffer_.empty()) return {};
        auto s = file_.write(buffer_.data(), buffer_.size());
        buffer_.clear();
        return s;
    }

private:
    static constexpr std::size_t kSize = 8192;
    platform::TempFile& file_;
    std::string buffer_;
};

Status write_text(platform::TempFile& file, const Sequence& rows, const WriteOptions& options) {
    const Encoding encoding = options.file.encoding;
    Buffered out(file);
    if (encoding == Encoding::bom) {
        if (auto s = out.put("\xEF\xBB\xBF"); !s) return s;
    }
    const bool csv = options.file.kind == Kind::csv;
    // TXT shares the tab with TSV; the two kinds differ only in extension.
    const std::string_view separator = csv ? "," : "\t";
    const std::string_view line_end = options.crlf ? "\r\n" : "\n";
    std::string quoted, encoded;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto& row = rows[r];
        for (std::size_t c = 0; c < row.size(); ++c) {
            const std::string& cell = row[c];
            bool breaks = false, quotes = false;
            for (const char ch : cell) {
                breaks |= ch == '\t' || ch == '\n' || ch == '\r' || ch == '\0';
                quotes |= ch == '"' || ch == ',';
            }
            // Refused for every text kind, CSV included, so a record always stays on one line.
            // Positions are reported from 1 and count the header as a row.
            if (breaks)
                return fail(numbered("%zu行%zu列にタブ・改行またはNULがあります。Excel を選んでください", r + 1, c + 1));
            // Tests the cell as given, before a quotation mark could become its first character.
            if (!options.raw && formula(cell)) return fail("数式として解釈される可能性があります");
            std::string_view field = cell;
            // a"b becomes "a""b" with the outer marks included. Tab-separated kinds write commas
            // and quotation marks unchanged.
            if (csv && quotes) {
                quoted.assign(1, '"');
                for (const char ch : cell) {
                    if (ch == '"') quoted += '"';
                    quoted += ch;
                }
                quoted += '"';
                field = quoted;
            }
            // Works on the quoted field, so the added marks are encoded with it. round_trip
            // appends, hence the clear. Separators and line ends skip this step because they are
            // ASCII, which CP932 writes as the same bytes.
            if (encoding == Encoding::cp932) {
                encoded.clear();
                if (!cp932::round_trip(field, encoded))
                    return fail(numbered("%zu行%zu列\u3000CP932で元の文字を保持できません。UTF-8 を選んでください", r + 1,
                                         c + 1));
                field = encoded;
            }
            if (c > 0) {
                if (auto s = out.put(separator); !s) return s;
            }
            if (auto s = out.put(field); !s) return s;
        }
        if (auto s = out.put(line_end); !s) return s;
    }
    // The last part of the output may still be in the buffer, and its write can fail like any
    // other.
    return out.flush();
}

// Counts from lead bytes alone: a four-byte character (lead F0 or above) needs a surrogate pair
// and counts 2, other characters 1. "aあ😀" gives 1 + 1 + 2 = 4.
std::size_t utf16_units(std::string_view text) {
    std::size_t units = 0;
    for (const char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        if ((b & 0xC0) != 0x80) units += b >= 0xF0 ? 2 : 1;
    }
    return units;
}

// The spreadsheet's column measure of a cell: 3, plus 1 per character below
// U+0080 and 2 per other character.
double measure(std::string_view text) {
    // "読取結果" measures 3 + 4 x 2 = 11.
    double width = 3;
    for (const char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) width += 1;
        else if ((b & 0xC0) != 0x80) width += 2;
    }
    return width;
}

bool hex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// The workbook format reads "_xHHHH_" in a text as the character HHHH; the
// writer leaves such text as it is, so its underscore is written as _x005F_.
// The writer takes texts up to their first NUL, so a NUL is written in that
// escaped form too, and the rest of the cell is kept.
bool escape_escapes(std::string_view text, std::string& out) {
    // Text is copied to out only from the first change on, starting with everything before it.
    // When this returns false, out is empty and the caller must use the cell itself.
    bool changed = false;
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\0') {
            if (!changed) out.assign(text.substr(0, i));
            changed = true;
            out += "_x0000_";
            continue;
        }
        if (text[i] == '_' && i + 6 < text.size() && text[i + 1] == 'x' && hex(text[i + 2]) && hex(text[i + 3]) &&
            hex(text[i + 4]) && hex(text[i + 5]) && text[i + 6] == '_') {
            if (!changed) out.assign(text.substr(0, i));
            changed = true;
            // The underscore itself is added at the foot of the loop, so _x0041_ becomes
            // _x005F_x0041_.
            out += "_x005F";
        }
        if (changed) out += text[i];
    }
    return changed;
}

Error writer_error(lxw_error code) { return Error(lxw_strerror(code)); }

// Writes a text cell whose escaped form is longer than the writer's own
// limit, which it counts on that escaped form: the cell is made with a
// stand-in text and then pointed at the escaped text's shared string.
lxw_error write_long_string(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const char* text,
                            lxw_format* format) {
    // Creates the cell and its format; only the string it refers to is replaced below.
    if (lxw_error e = worksheet_write_string(sheet, row, col, " ", format); e != LXW_NO_ERROR) return e;
    lxw_cell* cell = lxw_worksheet_find_cell_in_row(lxw_worksheet_find_row(sheet, row), col);
    if (!cell || cell->type != STRING_CELL) return LXW_ERROR_SHARED_STRING_INDEX_NOT_FOUND;
    sst_element* element = lxw_get_sst_index(sheet->sst, text, LXW_FALSE);
    if (!element) return LXW_ERROR_SHARED_STRING_INDEX_NOT_FOUND;
    // The index and the string pointer must come from the same table entry, since the cell holds
    // both.
    cell->u.string_id = static_cast<int32_t>(element->index);
    cell->sst_string = element->string;
    // The stand-in's reference no longer exists.
    sheet->sst->string_count -= 1;
    return LXW_NO_ERROR;
}

// An unfinished workbook is freed without being written.
struct WorkbookFree {
    void operator()(lxw_workbook* wb) const { lxw_workbook_free(wb); }
};

// The library builds the workbook in memory objects owned by wb and writes the file at
// workbook_close, so an early return frees them and leaves no finished workbook behind.
Status write_workbook(platform::TempFile& file, const Sequence& rows, bool header) {
    std::unique_ptr<lxw_workbook, WorkbookFree> wb(workbook_new(platform::path_to_utf8(file.path()).c_str()));
    if (!wb) return fail(writer_error(LXW_ERROR_MEMORY_MALLOC_FAILED));
    lxw_worksheet* sheet = workbook_add_worksheet(wb.get(), kSheetName);
    if (!sheet) return fail(writer_error(LXW_ERROR_MEMORY_MALLOC_FAILED));
    lxw_format* text = workbook_add_format(wb.get());
    if (!text) return fail(writer_error(LXW_ERROR_MEMORY_MALLOC_FAILED));
    // "@" is Excel's text format: a value such as 007 keeps its zeros even after the cell is
    // edited.
    format_set_num_format(text, "@");
    lxw_format* head = nullptr;
    if (header) {
        head = workbook_add_format(wb.get());
        if (!head) return fail(writer_error(LXW_ERROR_MEMORY_MALLOC_FAILED));
        format_set_num_format(head, "@");
        format_set_bold(head);
        format_set_pattern(head, LXW_PATTERN_SOLID);
        format_set_fg_color(head, 0xDEEFEC);
        worksheet_freeze_panes(sheet, 1, 0);
    }

    std::vector<double> widths;
    std::string escaped;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto& row = rows[r];
        // r counts from 0 and includes the header, so a table with one can hold 1,048,575 data
        // rows.
        if (r >= kMaxRows || row.size() > kMaxColumns) return fail("Excel の最大行数または列数を超えています");
        lxw_format* format = r == 0 && header ? head : text;
        // Rows may differ in length. The list only grows, and a new column starts at the minimum
        // width.
        if (widths.size() < row.size()) widths.resize(row.size(), kMinWidth);
        for (std::size_t c = 0; c < row.size(); ++c) {
            const std::string& cell = row[c];
            const auto rr = static_cast<lxw_row_t>(r);
            const auto cc = static_cast<lxw_col_t>(c);
            widths[c] = std::max(widths[c], measure(cell));
            lxw_error e = LXW_NO_ERROR;
            if (cell.empty()) {
                // An empty cell still gets its format, so text typed there later is treated as
                // text.
                e = worksheet_write_blank(sheet, rr, cc, format);
            } else {
                // The limit applies to the original text, not the escaped one. 5,000 NULs pass as
                // 5,000 units although they become 35,000 characters once escaped, which is the
                // case write_long_string() handles.
                if (utf16_units(cell) > kMaxUnits)
                    return fail(numbered("%zu行%zu列が Excel の文字数上限を超えています", r + 1, c + 1));
                const char* value = escape_escapes(cell, escaped) ? escaped.c_str() : cell.c_str();
                e = worksheet_write_string(sheet, rr, cc, value, format);
                if (e == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED) e = write_long_string(sheet, rr, cc, value, format);
            }
            if (e != LXW_NO_ERROR) return fail(writer_error(e));
        }
    }
    for (std::size_t c = 0; c < widths.size(); ++c) {
        const auto col = static_cast<lxw_col_t>(c);
        // Widths were collected without an upper bound; the cap of 55 is applied here.
        if (lxw_error e = worksheet_set_column(sheet, col, col, std::min(widths[c], kMaxWidth), nullptr);
            e != LXW_NO_ERROR)
            return fail(writer_error(e));
    }
    // workbook_close frees the workbook whether or not it succeeds, so ownership is released
    // first; otherwise it would be freed twice.
    if (lxw_error e = workbook_close(wb.release()); e != LXW_NO_ERROR) return fail(writer_error(e));
    return {};
}

// Only the path's side is lowered, and only for ASCII letters, so wanted must be in lower case:
// "a.CSV" matches "csv". A missing extension or a lone dot never matches.
bool extension_is(const std::filesystem::path& path, const char* wanted) {
    const std::string ext = platform::path_to_utf8(path.filename().extension());
    if (ext.size() < 2) return false;
    const std::string_view have = std::string_view(ext).substr(1);
    const std::string_view want = wanted;
    return have.size() == want.size() && std::equal(have.begin(), have.end(), want.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
}

}  // namespace

// Judges a cell by its first character after white space and U+FEFF, so leading blanks do not hide
// an equals sign. Malformed UTF-8 at that place counts as an ordinary character.
bool formula(std::string_view text) {
    std::size_t pos = 0;
    char32_t first = 0;
    std::size_t first_at = 0;
    while (pos < text.size()) {
        first_at = pos;
        const auto c = next_utf8(text, pos);
        if (!c) {
            first = 0xFFFD;
            break;
        }
        if (!is_white_space(*c) && *c != 0xFEFF) {
            first = *c;
            break;
        }
    }
    if (first == 0) return false;
    // Negative numbers are let through: "-1,234.5" has five digits and one stop. "-", "-1.2.3" and
    // "-1+2" stay formulas, and so does "-5 " because of its trailing space.
    if (first == '-') {
        std::size_t digits = 0, stops = 0;
        bool plain = true;
        // The minus sign is one byte, so the rest starts at first_at + 1.
        for (const char ch : text.substr(first_at + 1)) {
            if (ch == ',') continue;
            if (ch >= '0' && ch <= '9') ++digits;
            else if (ch == '.') ++stops;
            else {
                plain = false;
                break;
            }
        }
        if (plain && digits >= 1 && stops <= 1) return false;
    }
    switch (first) {
        case U'=': case U'+': case U'-': case U'@':
        // The full-width forms of the same four signs. A full-width minus gets no exemption for
        // numbers.
        case U'\uFF1D': case U'\uFF0B': case U'\uFF0D': case U'\uFF20':
            return true;
        default:
            return false;
    }
}

// The extension, the rows and the file name are checked before anything is created on disk. A
// header alone is not enough to save.
Status save(const std::filesystem::path& path, const Data& data, const WriteOptions& options) {
    const Kind kind = options.file.kind;
    if (!extension_is(path, extension(kind))) {
        return fail(std::string("拡張子は .") + extension(kind) + " を指定してください");
    }
    if (data.rows.empty()) return fail("出力できる行がありません");
    if (!path.has_filename()) return fail("保存先が不正です");
    // A bare file name lies in the current folder.
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();

    auto file = platform::TempFile::create(folder);
    if (!file) return fail(file.error());
    // Both conditions are needed: the sequence reads the header without testing that it exists.
    const Sequence rows{data, options.header && data.header.has_value()};
    Status written = kind == Kind::xlsx ? write_workbook(*file, rows, options.header)
                                        : write_text(*file, rows, options);
    if (!written) return written;  // the temporary file goes with `file`
    // Contents are synced before the file gets its final name, so a failed sync leaves nothing
    // published.
    if (auto synced = file->sync(); !synced) return synced;
    if (auto moved = file->publish(path); !moved)
        return fail(std::move(moved.error()).context("保存できません。既存ファイルと異なる名前を指定してください"));
    return {};
}

}  // namespace brisnel::export_
