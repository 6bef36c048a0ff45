/*
 * Reads a CSV or TSV sample and works out what each of its columns probably means. Sample::read
 * loads the bytes, guesses encoding and delimiter, and calls reparse, which runs parse and then
 * decides whether the first row is a header. parse goes through decoding, a lexical check, record
 * reading and a dictionary lookup in that order; the record reader relies on the lexical check and
 * does not test quotes or line ends again. The bytes stay in the Sample, so a different encoding
 * or delimiter can be tried through reparse without reading the file again.
 */
#include "analysis/samples/sample.hpp"

#include <map>
#include <set>
#include <variant>

#include "analysis/headers.hpp"
#include "core/text.hpp"
#include "export/cp932.hpp"
#include "platform/platform.hpp"

namespace brisnel::analysis::samples {

namespace {

using export_::Encoding;

constexpr std::string_view kBom = "\xEF\xBB\xBF";

char delimiter_char(Delimiter d) { return d == Delimiter::tab ? '\t' : ','; }

// The text of the bytes in the chosen encoding, or why it cannot be read.
Result<std::string> decode(std::string_view bytes, Encoding encoding) {
    // Tested first because a zero byte is valid UTF-8: UTF-16 text made of ASCII characters would
    // otherwise pass the check below.
    if (bytes.find('\0') != std::string_view::npos)
        return fail("バイナリまたはUTF-16のファイルです。UTF-8のCSVに変換してください");
    if (encoding == Encoding::cp932) {
        auto text = export_::cp932::decode_strict(bytes);
        if (!text) return fail("CP932で読み取れません");
        return std::move(*text);
    }
    // Removed under either UTF-8 encoding; left in place it would become part of the first header
    // and spoil its lookup.
    if (bytes.starts_with(kBom)) bytes.remove_prefix(kBom.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        // next_utf8 moves pos, so the start of the sequence is kept for the message, which counts
        // bytes from 1.
        const std::size_t at = pos;
        if (!next_utf8(bytes, pos))
            return fail(Error("UTF-8で読み取れません")
                            .caused_by(std::to_string(at + 1) + "バイト目からの並びはUTF-8ではありません"));
    }
    return std::string(bytes);
}

// Line ends outside quotes, by kind.
struct LineEnds {
    std::size_t crlf = 0;
    std::size_t lf = 0;
};

// The character-by-character check that the text is CSV a reader takes
// the same way everywhere: quotes only around whole fields, line ends LF or
// CRLF, at most 256 fields on a line.
Result<LineEnds> check_lexically(std::string_view text, char delimiter) {
    // The state is the place within the current field: nothing read yet, inside an unquoted text,
    // inside quotes, or just after a quote that either closed the field or is the first half of a
    // doubled one.
    enum class At { start, plain, quoted, closed };
    At at = At::start;
    std::size_t fields = 1;
    LineEnds ends;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Comes before the quoted case, so a CR without LF is refused inside quotes too. Later
        // code can then treat any CR as the start of a CRLF.
        if (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))
            return fail("改行はLFまたはCRLFを使用してください");
        if (at == At::quoted) {
            if (c == '"') at = At::closed;
            continue;  // line ends inside quotes are the field's text
        }
        if (c == delimiter) {
            // The count starts at 1 for the first field, so the 255th delimiter on a line gives
            // 256 fields and passes, and the 256th fails.
            if (++fields > kMaxSampleColumns) return fail("見本は256列以内にしてください");
            at = At::start;
        } else if (c == '\r' || c == '\n') {
            if (c == '\r') {
                ++ends.crlf;
                // Steps over the LF of the pair, which would otherwise be counted again as a line
                // end of its own.
                ++i;
            } else {
                ++ends.lf;
            }
            fields = 1;
            at = At::start;
        } else if (c == '"') {
            // In "a""b" the second quote moves to closed and the third back to quoted, so the b is
            // still inside the field. A quote after unquoted text, as in a"b, is refused.
            if (at == At::start) at = At::quoted;
            else if (at == At::closed) at = At::quoted;  // a doubled quote inside the field
            else return fail("引用符の位置が不正です。区切りを確認してください");
        } else if (at == At::closed) {
            return fail("引用符の後に余分な文字があります。区切りを確認してください");
        } else {
            at = At::plain;
        }
    }
    // The other three states are valid ends, so the last line needs no line end.
    if (at == At::quoted) return fail("閉じていない引用符があります");
    return ends;
}

// Reads the records of lexically checked text one by one. Empty lines are
// no records.
class Records {
public:
    Records(std::string_view text, char delimiter) : text_(text), delimiter_(delimiter) {}

    // The next record's fields, or none at the end of the text.
    std::optional<std::vector<std::string>> next() {
        while (pos_ < text_.size() && line_end()) skip_line_end();
        // Line ends before a record are skipped first, so trailing empty lines end the reading
        // instead of giving a record with one empty field.
        if (pos_ >= text_.size()) return std::nullopt;
        // Saved before the fields are read, because a quoted field may contain line ends that move
        // line_ on.
        start_line_ = line_;
        std::vector<std::string> fields;
        while (true) {
            fields.push_back(field());
            if (pos_ >= text_.size()) break;
            if (line_end()) {
                skip_line_end();
                break;
            }
            // After a delimiter the loop reads another field even at the end of the text, so "a,"
            // gives two fields, the second empty.
            ++pos_;  // the delimiter
        }
        return fields;
    }

    // The line, counted from 1, on which the last record began.
    [[nodiscard]] std::size_t line() const { return start_line_; }

private:
    [[nodiscard]] bool line_end() const { return text_[pos_] == '\n' || text_[pos_] == '\r'; }
    void skip_line_end() {
        // A CR counts two characters without looking at the next one, which holds because
        // check_lexically refused any CR not followed by LF.
        pos_ += text_[pos_] == '\r' ? 2 : 1;
        ++line_;
    }

    std::string field() {
        std::string out;
        if (pos_ < text_.size() && text_[pos_] == '"') {
            ++pos_;
            while (pos_ < text_.size()) {
                const char c = text_[pos_++];
                if (c == '"') {
                    // A doubled quote stands for one quote, so "a""b" yields a"b; a single one
                    // ends the field and leaves pos_ at a delimiter, a line end or the end of the
                    // text.
                    if (pos_ < text_.size() && text_[pos_] == '"') {
                        out += '"';
                        ++pos_;
                        continue;
                    }
                    break;
                }
                // Counting the LF alone covers both kinds of line end, as a CRLF holds one.
                if (c == '\n') ++line_;
                out += c;
            }
            return out;
        }
        while (pos_ < text_.size() && text_[pos_] != delimiter_ && !line_end()) out += text_[pos_++];
        return out;
    }

    std::string_view text_;
    char delimiter_;
    std::size_t pos_ = 0;
    std::size_t line_ = 1;
    std::size_t start_line_ = 1;
};

struct Table {
    std::vector<std::string> headers;
    std::size_t rows = 0;
};

// The first record sets the column count that every later one must match; a mismatch fails the
// whole sample, since it often means that the delimiter is wrong.
Result<Table> read_records(std::string_view text, char delimiter) {
    Records records(text, delimiter);
    auto first = records.next();
    // A single blank field counts as empty, but a first record of several blank fields, such as
    // ",,", is accepted.
    if (!first || (first->size() == 1 && trim(first->front()).empty())) return fail("見本が空です");
    std::size_t bytes = 0;
    // Sums the unquoted field texts, so delimiters and enclosing quotes do not count towards the
    // limit.
    for (const std::string& f : *first) bytes += f.size();
    if (bytes > kMaxFirstRecordBytes) return fail("先頭行は64 KiB以内の見本を使用してください");
    // The first record is counted as a row even if it turns out to be a header, so the record
    // after it is number 2 in the message below.
    Table table{std::move(*first), 1};
    while (auto record = records.next()) {
        ++table.rows;
        if (record->size() != table.headers.size())
            return fail(Error(std::to_string(table.rows) + "件目の列数が先頭の" + std::to_string(table.headers.size()) +
                              "列と一致しません。区切りを確認してください")
                            .caused_by(std::to_string(records.line()) + "行目の行は" + std::to_string(record->size()) +
                                       "列です"));
    }
    return table;
}

using Dictionary = std::map<std::string, std::set<std::string>>;

void learn(Dictionary& dictionary, std::string_view header, std::string_view item) {
    // Keys are normalised here and again at the lookup in parse; both sides have to use the same
    // function. The set keeps an item once however many sources teach it.
    dictionary[normalize(header)].emplace(item);
}

void learn_from(Dictionary& dictionary, const Profile& profile) {
    if (const auto* formats = profile.formats()) {
        for (const auto& format : *formats) {
            if (format.role == Role::Skip) continue;
            // Stops at the shorter list, so headers without a mapped field teach nothing; an
            // ignored list that is empty or too short means the column is not ignored.
            for (std::size_t i = 0; i < format.headers.size() && i < format.fields.size(); ++i) {
                const bool ignored = i < format.ignored.size() && format.ignored[i];
                if (!ignored && !format.fields[i].empty()) learn(dictionary, format.headers[i], format.fields[i]);
            }
        }
    } else if (const auto* output = profile.output()) {
        for (const auto& column : output->columns) {
            // Output columns whose source is not a Field have no item to learn and are passed
            // over.
            const auto* field = std::get_if<profiles::Field>(&column.source);
            if (field && !field->item.empty()) learn(dictionary, column.title, field->item);
        }
    }
}

// What each header text is known to mean: the built-in items under their
// own names, the synonyms of the first row's cells, then what the enabled
// profiles of the catalogue map their headers and titles to.
Dictionary dictionary_for(std::span<const std::string> headers, std::span<const Profile> profiles) {
    Dictionary dictionary;
    for (std::string_view item : kCommonItems) learn(dictionary, item, item);
    learn(dictionary, "ページ", "ページ");
    learn(dictionary, "種別", "種別");
    learn(dictionary, "区分", "種別");
    for (const std::string& header : headers) {
        // Synonyms and profiles add to what is known and replace nothing. A header mapped to two
        // different items therefore keeps both, and Preview::proposed then offers neither.
        if (auto item = alias(header)) learn(dictionary, header, *item);
    }
    for (const Profile& profile : profiles) {
        if (profile.enabled) learn_from(dictionary, profile);
    }
    return dictionary;
}

// The first line of the bytes (leading line ends skipped, quotes
// respected) holds a tab, or else a comma.
Delimiter guess_delimiter(std::string_view bytes, const std::filesystem::path& path) {
    // Works on the raw bytes before decoding. This holds for CP932 as well, whose second bytes
    // start at 0x40 and so cannot be mistaken for a tab, comma, quote or line end.
    std::size_t i = 0;
    while (i < bytes.size() && (bytes[i] == '\r' || bytes[i] == '\n')) ++i;
    bool quoted = false;
    std::size_t tabs = 0, commas = 0;
    for (; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // A doubled quote flips the flag twice and leaves it as it was.
        if (c == '"') quoted = !quoted;
        else if (!quoted && (c == '\r' || c == '\n')) break;
        else if (!quoted && c == '\t') ++tabs;
        else if (!quoted && c == ',') ++commas;
    }
    std::string extension = path.extension().string();
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    // One tab outweighs any number of commas. The extension decides only when the line has
    // neither, as in a .tsv file with a single column.
    if (tabs > 0 || (commas == 0 && extension == ".tsv")) return Delimiter::tab;
    return Delimiter::comma;
}

}  // namespace

bool usable_title(std::string_view text) {
    const std::string_view trimmed = trim(text);
    if (trimmed.empty() || trimmed.size() > profiles::kMaxTextBytes) return false;
    std::size_t pos = 0;
    while (pos < trimmed.size()) {
        const auto c = next_utf8(trimmed, pos);
        if (c && is_control(*c)) return false;
    }
    return true;
}

// Compares the exact texts without normalising, and needs a column within headers.
bool repeated_title(std::span<const std::string> headers, std::size_t column) {
    for (std::size_t i = 0; i < headers.size(); ++i) {
        if (i != column && headers[i] == headers[column]) return true;
    }
    return false;
}

std::optional<std::string> Preview::proposed(std::size_t column, bool header) const {
    // The range test has to come first, because the checks that follow index both lists without
    // bounds.
    if (!header || column >= headers.size() || column >= suggestions.size()) return std::nullopt;
    if (!usable_title(headers[column]) || repeated_title(headers, column)) return std::nullopt;
    // No suggestion and several suggestions both give nothing: an ambiguous header is left to the
    // user.
    if (suggestions[column].size() != 1) return std::nullopt;
    return suggestions[column].front();
}

Result<Preview> parse(std::string_view bytes, Encoding encoding, Delimiter delimiter,
                      std::span<const Profile> profiles) {
    auto text = decode(bytes, encoding);
    if (!text) return fail(text.error());
    const char d = delimiter_char(delimiter);
    auto ends = check_lexically(*text, d);
    if (!ends) return fail(ends.error());
    auto table = read_records(*text, d);
    if (!table) return fail(table.error());

    Preview preview;
    preview.rows = table->rows;
    // A tie goes to CRLF: three of each kind set both crlf and mixed, while a text without line
    // ends outside quotes sets neither.
    preview.crlf = ends->crlf > 0 && ends->crlf >= ends->lf;
    preview.mixed = ends->crlf > 0 && ends->lf > 0;
    const Dictionary dictionary = dictionary_for(table->headers, profiles);
    // One entry is added for each header, empty if unknown, so suggestions and headers share their
    // indexes.
    for (const std::string& header : table->headers) {
        const auto known = dictionary.find(normalize(header));
        if (known == dictionary.end()) preview.suggestions.emplace_back();
        else preview.suggestions.emplace_back(known->second.begin(), known->second.end());
    }
    // Moved last, since the dictionary and the loop above still read the headers.
    preview.headers = std::move(table->headers);
    return preview;
}

void Sample::reparse(std::span<const Profile> profiles) {
    parsed = parse(bytes, encoding, delimiter, profiles);
    if (!parsed) {
        header = false;
        return;
    }
    std::size_t known = 0;
    for (const auto& s : parsed->suggestions) known += s.empty() ? 0 : 1;
    // At least half of the columns must be known: 2 of 4 makes a header (4 >= 4), 1 of 3 does not
    // (2 >= 3).
    header = 2 * known >= parsed->headers.size();
}

Result<Sample> Sample::read(const std::filesystem::path& path, std::span<const Profile> profiles) {
    // The bound is one byte above the allowed size, so that a result of that length shows the file
    // to be too large.
    auto bytes = platform::read_regular_file(path, kMaxSampleBytes + 1, "見本のCSVまたはTSVファイルを指定してください");
    if (!bytes) return fail(bytes.error());
    if (bytes->size() > kMaxSampleBytes) return fail("見本は4 MiBまでです。先頭の数行だけでも作成できます");
    Sample sample;
    sample.bytes = std::move(*bytes);
    // The mark is tested first because bytes that carry it can be valid UTF-8 too. Pure ASCII ends
    // up as UTF-8, and CP932 is the fallback for whatever is left.
    if (sample.has_bom()) sample.encoding = Encoding::bom;
    else if (valid_utf8(sample.bytes)) sample.encoding = Encoding::utf8;
    else sample.encoding = Encoding::cp932;
    sample.delimiter = guess_delimiter(sample.bytes, path);
    // A parse failure stays in sample.parsed and does not fail the read, so the caller still gets
    // the bytes and can try other settings.
    sample.reparse(profiles);
    return sample;
}

}  // namespace brisnel::analysis::samples
