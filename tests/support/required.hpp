// Unwrapping a result that a test cannot go on without. On an error the
// running test stops with the error text: GoogleTest reports the exception
// and goes on with the next test, where `.value()` on an error would abort
// the whole test binary (or throw a message-less bad_variant_access).
// Depends on the GPU layer's result type only.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "base/result.hpp"

namespace glintvale::test_support {

struct RequiredResultMissing : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline const std::string& error_text(const std::string& error) {
    return error;
}
// An error that carries its text beside other facts (a shader's line).
template <typename E>
const std::string& error_text(const E& error) {
    return error.text;
}

// The value of `result`; stops the test with `what` and the error otherwise.
template <typename T, typename E>
T required(Result<T, E> result, std::string_view what) {
    if (!result) {
        throw RequiredResultMissing(std::string(what) + ": " + error_text(result.error()));
    }
    return std::move(result).value();
}

}  // namespace glintvale::test_support
