// std_compat.h: the few C++20 library parts the game uses that an older standard library (the browser
// build's) lacks: coroutine handles, std::jthread, three range algorithms and floating-point to_chars /
// from_chars. Where the library has them, each name here is the library's own, so every other build is
// unchanged; the stand-ins below behave the same for the game's uses. Nothing else in the game asks
// which library it has.
#pragma once

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#if __has_include(<coroutine>)
#include <coroutine>
namespace compat {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace compat
#else
#include <experimental/coroutine>
namespace compat {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace compat
#endif

namespace compat {

#if defined(__cpp_lib_jthread)
using std::jthread;
#else
/// A thread joined when it is destroyed or replaced (the part of std::jthread the game uses).
class jthread {
public:
    jthread() noexcept = default;
    template <class Function, class... Arguments>
    explicit jthread(Function&& function, Arguments&&... arguments)
        : thread(std::forward<Function>(function), std::forward<Arguments>(arguments)...)
    {
    }
    jthread(jthread&&) noexcept = default;
    jthread& operator=(jthread&& other) noexcept
    {
        if (thread.joinable()) thread.join();
        thread = std::move(other.thread);
        return *this;
    }
    ~jthread()
    {
        if (thread.joinable()) thread.join();
    }
    bool joinable() const noexcept { return thread.joinable(); }
    void join() { thread.join(); }

private:
    std::thread thread;
};
#endif

#if defined(__cpp_lib_ranges)
namespace ranges {
using std::ranges::all_of;
using std::ranges::fill;
using std::ranges::move;
}  // namespace ranges
#else
namespace ranges {
template <class Range, class Output>
Output move(Range&& range, Output output)
{
    return std::move(std::begin(range), std::end(range), output);
}
template <class Range, class Value>
void fill(Range&& range, const Value& value)
{
    std::fill(std::begin(range), std::end(range), value);
}
template <class Range, class Predicate>
bool all_of(Range&& range, Predicate predicate)
{
    return std::all_of(std::begin(range), std::end(range), predicate);
}
}  // namespace ranges
#endif

#if defined(__cpp_lib_to_chars)
using std::from_chars;
using std::to_chars;
#else
using std::from_chars;
using std::to_chars;

/// The shortest decimal that reads back as `value`, in printf's %g layout ("0.8", "1e+20"): the same
/// digits as the library's shortest to_chars where the two layouts differ.
inline std::to_chars_result to_chars(char* first, char* last, float value)
{
    char text[32];
    int length = 0;
    for (int precision = 1; precision <= 9; ++precision) {
        length = std::snprintf(text, sizeof text, "%.*g", precision, static_cast<double>(value));
        if (length > 0 && std::strtof(text, nullptr) == value) break;
    }
    if (length <= 0 || length > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, text, static_cast<std::size_t>(length));
    return {first + length, std::errc()};
}

/// A decimal number (the layout strtod reads, without leading spaces) at the start of [first, last).
inline std::from_chars_result from_chars(const char* first, const char* last, double& value)
{
    if (first == last || *first == ' ' || *first == '+' || *first == '\t' || *first == '\n')
        return {first, std::errc::invalid_argument};
    const std::string text(first, last);  // strtod reads up to a terminating zero
    char* end = nullptr;
    errno = 0;
    const double read = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
    value = read;
    return {stop, std::errc()};
}
#endif

}  // namespace compat
