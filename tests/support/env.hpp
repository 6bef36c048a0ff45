#pragma once
// Sets or removes one environment variable for a scope, through the
// platform layer (UTF-8 on Windows); children started meanwhile inherit it.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/platform.hpp"

namespace brisnel::testing {

class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name), old_(platform::env(name)) {
        set(name, value);
    }
    ~ScopedEnv() { set(name_, old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    static void set(const std::string& name, const std::optional<std::string>& value) {
        if (value) {
            EXPECT_TRUE(platform::set_env(name.c_str(), *value));
        } else {
            EXPECT_TRUE(platform::unset_env(name.c_str()));
        }
    }
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace brisnel::testing
