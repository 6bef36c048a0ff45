// Rules of works, the profile catalogue and named boundary templates. The
// rules and catalogue texts belong to their owners and are kept as given.

#include "store/sql.hpp"
#include "store/store.hpp"

namespace brisnel::store {

namespace {

constexpr const char* kRules = "SELECT data FROM rules WHERE work_id=?";
constexpr const char* kCatalog = "SELECT revision,data FROM profile_catalog WHERE id=1";
// The new row starts at revision 1. When the row already exists the insert is ignored and changes
// 0 rows, which write_catalog() reports as a conflict.
constexpr const char* kCatalogInsert = "INSERT OR IGNORE INTO profile_catalog VALUES(1,1,?)";
// The revision in the condition makes check and write one step: the row changes only if it still
// has the revision the caller read.
constexpr const char* kCatalogUpdate =
    "UPDATE profile_catalog SET revision=revision+1,data=? WHERE id=1 AND revision=?";
constexpr const char* kTemplateInsert = "INSERT OR IGNORE INTO boundaries VALUES(?,?)";
constexpr const char* kWorkTouch =
    "UPDATE work SET revision=revision+1,updated=strftime('%Y-%m-%d %H:%M:%f','now') WHERE id=? AND "
    "revision=?";
constexpr const char* kRulesWrite = "INSERT OR REPLACE INTO rules VALUES(?,?)";
constexpr const char* kTemplates = "SELECT name,data FROM boundaries ORDER BY name";

}  // namespace

// An empty optional means no rules were saved for this work, which is different from saved rules
// with empty text.
Result<std::optional<std::string>> Store::rules(const Work& work) {
    Statement st(db_, kRules);
    if (auto s = st.bind(work.id); !s) return fail(s.error());
    auto row = st.step();
    if (!row) return fail(row.error());
    if (!*row) return std::optional<std::string>();
    auto text = st.text(0);
    if (!text) return fail(text.error());
    return std::optional<std::string>(std::move(*text));
}

// An empty optional means there is no catalogue row yet; the matching revision for write_catalog()
// is then 0.
Result<std::optional<std::pair<std::int64_t, std::string>>> Store::catalog() {
    using Out = std::optional<std::pair<std::int64_t, std::string>>;
    Statement st(db_, kCatalog);
    auto row = st.step();
    if (!row) return fail(row.error());
    if (!*row) return Out();
    auto revision = st.integer(0);
    if (!revision) return fail(revision.error());
    auto text = st.text(1);
    if (!text) return fail(text.error());
    return Out(std::pair{*revision, std::move(*text)});
}

// Holding revision 4, a caller updates the row to 5. If another window got there first the row is
// already at 5, the condition matches nothing, and the 0 changed rows become the error. Revision 0
// takes the insert path instead. It opens no transaction itself, so it can run inside the one of
// apply_with_template().
Status Store::write_catalog(Connection& db, std::int64_t revision, std::string_view text) {
    Result<std::int64_t> changed = 0;
    if (revision == 0) {
        Statement st(db, kCatalogInsert);
        if (auto s = st.bind(text); !s) return s;
        changed = st.run();
    } else {
        Statement st(db, kCatalogUpdate);
        if (auto s = st.bind(text, revision); !s) return s;
        changed = st.run();
    }
    if (!changed) return fail(changed.error());
    if (*changed != 1) return fail("他のウィンドウで設定が更新されました。設定管理を開き直してください");
    return {};
}

Status Store::apply_with_template(Work& work, std::string_view rules, std::int64_t catalog_revision,
                                  std::optional<std::string_view> catalog_text,
                                  const std::optional<std::pair<std::string, Bounds>>& tmpl) {
    // Serialized before the transaction, so a failure here never takes the write lock. The string
    // is declared outside the body because the statement binds its bytes without copying them.
    std::string bounds_text;
    if (tmpl) {
        auto text = tmpl->second.json();
        if (!text) return fail(text.error());
        bounds_text = std::move(*text);
    }
    // Any error returned from the body rolls back the steps before it, so a stale work revision
    // also undoes a template or catalogue written just above.
    auto done = transaction(db_, [&]() -> Status {
        if (tmpl) {
            Statement st(db_, kTemplateInsert);
            if (auto s = st.bind(tmpl->first, bounds_text); !s) return s;
            auto changed = st.run();
            if (!changed) return fail(changed.error());
            if (*changed == 0) return fail("同じ名前の境界があります。別名を指定してください");
        }
        if (catalog_text)
            if (auto s = write_catalog(db_, catalog_revision, *catalog_text); !s) return s;
        {
            // Touching the work first proves that it exists at the expected revision; the rules
            // row written next refers to it by foreign key.
            Statement st(db_, kWorkTouch);
            if (auto s = st.bind(work.id, work.revision); !s) return s;
            auto changed = st.run();
            if (!changed) return fail(changed.error());
            if (*changed == 0) return fail("別の作業で変更されました");
        }
        Statement st(db_, kRulesWrite);
        if (auto s = st.bind(work.id, rules); !s) return s;
        if (auto r = st.run(); !r) return fail(r.error());
        return {};
    });
    if (!done) return done;
    // Raised only after the commit, to match the revision+1 in the database. Doing it earlier
    // would leave the caller with a wrong revision after a rollback.
    work.revision += 1;
    return {};
}

// One unreadable or invalid entry fails the whole list rather than being skipped. Parsing and
// validity are checked separately, since text can parse and still describe bounds that are not
// valid.
Result<std::vector<std::pair<std::string, Bounds>>> Store::templates() {
    Statement st(db_, kTemplates);
    std::vector<std::pair<std::string, Bounds>> out;
    for (;;) {
        auto row = st.step();
        if (!row) return fail(row.error());
        if (!*row) break;
        auto name = st.text(0);
        if (!name) return fail(name.error());
        auto text = st.text(1);
        if (!text) return fail(text.error());
        auto bounds = Bounds::read(*text);
        if (!bounds) return fail(bounds.error());
        if (!bounds->valid()) return fail("境界の保存データが不正です");
        out.emplace_back(std::move(*name), std::move(*bounds));
    }
    return out;
}

}  // namespace brisnel::store
