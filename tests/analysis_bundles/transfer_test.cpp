/*
 * Checks how bundles of profiles and pairs are exported and merged, always starting from the
 * fixture's catalogue. Export results are compared byte for byte with golden files and,
 * separately, with a bundle edited by hand. The merge tests feed an incoming bundle and a plan of
 * actions by profile id into the stored catalogue, then inspect the merged bundle or the refusal.
 * The last test pins down how a single incoming profile is classed against the stored ones.
 * Positions matter throughout: the catalogue holds the reading profile at index 0, the output
 * profile at index 1 and their pair at index 0.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "analysis/bundles/transfer.hpp"
#include "support/bundles.hpp"

namespace brisnel::analysis::bundles {
namespace {

using namespace brisnel::testing;
namespace profiles = brisnel::analysis::profiles;

// Binary mode keeps line endings as stored, which the exact comparison depends on. A file that
// cannot be opened yields an empty string, so it surfaces as a mismatch in the caller.
std::string golden(const char* name) {
    std::ifstream in(std::string(GOLDEN_DIR) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string written(const Bundle& bundle) { return bundle.json(json::Style::Indented).value(); }

TEST(BundleExport, WritesWhatTheFilesHold) {
    const struct {
        std::optional<std::string> only;
        bool values;
        const char* file;
    } cases[] = {
        {std::nullopt, false, "all.brisnel.json"},            // {"fixed":null}, "values": {}
        {std::nullopt, true, "all-values.brisnel.json"},      // both texts kept
        {std::string(kWriteId), true, "one.brisnel.json"},   // "pairs": [] though the pair uses it
    };
    const Bundle stored = catalogue();
    for (const auto& c : cases) {
        const Bundle out = exported(stored, c.only, c.values);
        ASSERT_TRUE(out.check()) << c.file;
        EXPECT_EQ(written(out), golden(c.file)) << c.file;
    }
    // Compared with a freshly built catalogue, so a change made through any of the three exports
    // would show here.
    EXPECT_EQ(stored, catalogue());  // the catalogue itself is untouched
}

TEST(BundleExport, WithoutValuesOnlyTheValuesGo) {
    const Bundle out = exported(catalogue(), std::nullopt, false);
    Bundle expected = catalogue();
    // The column stays and only its source becomes an empty Fixed. std::get throws if the profile
    // at index 1 is not an Output.
    std::get<profiles::Output>(expected.profiles[1].body).columns[1].source = profiles::Fixed{};
    expected.pairs[0].values.clear();
    EXPECT_EQ(out, expected);
    // An id that matches no profile gives a bundle without profiles.
    EXPECT_TRUE(exported(catalogue(), std::string("ffffffffffffffffffffffffffffffff"), true).profiles.empty());
}

// The catalogue with stored versions given, and an incoming bundle.
Bundle at_versions(std::uint32_t read, std::uint32_t write) {
    Bundle bundle = catalogue();
    bundle.profiles[0].version = read;
    bundle.profiles[1].version = write;
    return bundle;
}

Bundle incoming_of(std::vector<Profile> profiles, std::vector<profiles::Pair> pairs = {}) {
    Bundle bundle;
    bundle.profiles = std::move(profiles);
    bundle.pairs = std::move(pairs);
    return bundle;
}

// Changes the name along with the version but leaves id and body alone, so the copy case can still
// compare the body with the plain reading profile.
Profile renamed(Profile profile, std::uint32_t version) {
    profile.name = "請求書（改）";
    profile.version = version;
    return profile;
}

TEST(BundleMerge, TableOfIncomingProfiles) {
    const std::string other = "0000000000000000000000000000000c";
    const profiles::Pair stored_pair = catalogue().pairs[0];
    // An empty plan exercises the default action. The lambdas capture by reference, so the locals
    // above must outlive the loop that calls them.
    const struct {
        const char* name;
        Bundle incoming;
        Plan plan;
        std::function<void(const Bundle&)> expect;
    } cases[] = {
        {"new id appended with its pair",
         incoming_of({reading_profile(other), output_profile()}, {{other, kWriteId, {{"取引先名", "佐藤"}}}}),
         {},
         [&](const Bundle& b) {
             ASSERT_EQ(b.profiles.size(), 3u);
             EXPECT_EQ(b.profiles[2], reading_profile(other));
             ASSERT_EQ(b.pairs.size(), 2u);
             EXPECT_EQ(b.pairs[1], (profiles::Pair{other, kWriteId, {{"取引先名", "佐藤"}}}));
         }},
        {"identical skipped", at_versions(5, 1), {{kReadId, Action::Update}}, [&](const Bundle& b) { EXPECT_EQ(b, at_versions(5, 1)); }},
        {"differing kept by default", incoming_of({renamed(reading_profile(), 7)}), {},
         [&](const Bundle& b) { EXPECT_EQ(b, at_versions(5, 1)); }},
        {"differing kept", incoming_of({renamed(reading_profile(), 7)}), {{kReadId, Action::Keep}},
         [&](const Bundle& b) { EXPECT_EQ(b, at_versions(5, 1)); }},
        {"copy takes a new id and the incoming pairs",
         incoming_of({renamed(reading_profile(), 2), output_profile()}, {{kReadId, kWriteId, {{"取引先名", "写"}}}}),
         {{kReadId, Action::Copy}},
         [&](const Bundle& b) {
             ASSERT_EQ(b.profiles.size(), 3u);
             EXPECT_EQ(b.profiles[0], at_versions(5, 1).profiles[0]);
             const Profile& copy = b.profiles[2];
             // The new id is not known beforehand, so the test only requires that it differ and
             // then uses it to find the copied pair.
             EXPECT_NE(copy.id, kReadId);
             EXPECT_EQ(copy.name, "請求書（改）（複製）");
             EXPECT_EQ(copy.version, 1u);
             EXPECT_EQ(copy.body, reading_profile().body);
             ASSERT_EQ(b.pairs.size(), 2u);
             EXPECT_EQ(b.pairs[0], stored_pair);
             EXPECT_EQ(b.pairs[1], (profiles::Pair{copy.id, kWriteId, {{"取引先名", "写"}}}));
         }},
        {"update of version 2 over 5", incoming_of({renamed(reading_profile(), 2)}), {{kReadId, Action::Update}},
         [&](const Bundle& b) {
             // The result must be newer than the stored version and no older than the incoming
             // one: 2 over 5 gives 6, while 9 over 5 in the next case stays 9.
             EXPECT_EQ(b.profiles[0], renamed(reading_profile(), 6));
             EXPECT_EQ(b.profiles.size(), 2u);
         }},
        {"update of version 9 over 5", incoming_of({renamed(reading_profile(), 9)}), {{kReadId, Action::Update}},
         [&](const Bundle& b) { EXPECT_EQ(b.profiles[0], renamed(reading_profile(), 9)); }},
        {"pair of stored ids dropped",
         incoming_of({reading_profile(kReadId, 5), output_profile()}, {{kReadId, kWriteId, {{"取引先名", "別"}}}}), {},
         [&](const Bundle& b) { EXPECT_EQ(b.pairs, std::vector<profiles::Pair>{stored_pair}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto merged = merge(at_versions(5, 1), c.incoming, c.plan);
        ASSERT_TRUE(merged) << merged.error().joined();
        // A fatal assertion inside the lambda returns only from the lambda, so the consistency
        // check below still runs.
        c.expect(*merged);
        EXPECT_TRUE(merged->check());
    }
}

TEST(BundleMerge, AnotherKindUnderAStoredIdRefusesEveryPlan) {
    // An output profile under the reading profile's id, beside a new one.
    const Bundle incoming = incoming_of({output_profile("0000000000000000000000000000000c"), output_profile(kReadId)});
    for (const Action action : kActions) {
        auto merged = merge(catalogue(), incoming, {{kReadId, action}});
        ASSERT_FALSE(merged);
        EXPECT_EQ(merged.error().message, "同じIDで設定の種類が異なります");
    }
}

TEST(BundleMerge, StandingOfIncomingProfiles) {
    const Bundle stored = catalogue();
    EXPECT_EQ(standing(stored, reading_profile("0000000000000000000000000000000c")), Standing::New);
    EXPECT_EQ(standing(stored, reading_profile()), Standing::Same);
    Profile off = reading_profile();
    off.enabled = false;
    EXPECT_EQ(standing(stored, off), Standing::Differs);
    // A different version alone is enough to differ, just as the enabled flag is above.
    EXPECT_EQ(standing(stored, reading_profile(kReadId, 2)), Standing::Differs);
    // A different kind also counts as Differs here; the refusal comes from merge.
    EXPECT_EQ(standing(stored, output_profile(kReadId)), Standing::Differs);
}

}  // namespace
}  // namespace brisnel::analysis::bundles
