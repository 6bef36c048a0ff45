#pragma once
// A small catalogue for the bundle tests: a reading profile, an output
// profile with a fixed and a per-partner column, and their pair with a
// partner's value.

#include <string>

#include "analysis/profiles/bundle.hpp"
#include "analysis/profiles/create.hpp"

namespace brisnel::testing {

namespace profiles = brisnel::analysis::profiles;

inline constexpr const char* kReadId = "0000000000000000000000000000000a";
inline constexpr const char* kWriteId = "0000000000000000000000000000000b";

inline profiles::Profile reading_profile(std::string id = kReadId, std::uint32_t version = 1) {
    profiles::Format format = profiles::blank();
    format.label = "明細";
    format.headers = {"品名", "金額"};
    format.fields = {"名称", "金額"};
    return profiles::Profile{std::move(id), version, "山田商事", "請求書", true, profiles::Formats{format}};
}

inline profiles::Profile output_profile(std::string id = kWriteId, std::uint32_t version = 1) {
    profiles::Output body;
    body.columns = {profiles::Column::field("金額"),
                    profiles::Column{"会社コード", profiles::Fixed{"A01"}, false},
                    profiles::Column{"取引先名", profiles::Partner{}, false}};
    return profiles::Profile{std::move(id), version, "会計", "取込", true, body};
}

inline profiles::Bundle catalogue() {
    profiles::Bundle bundle;
    bundle.profiles = {reading_profile(), output_profile()};
    bundle.pairs = {profiles::Pair{kReadId, kWriteId, {{"取引先名", "山田商事"}}}};
    return bundle;
}

}  // namespace brisnel::testing
