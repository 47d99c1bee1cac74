#pragma once
// Whether two values are the same to the bit. The traffic keeps worked-out poses and
// footprints while what they came from stays the same, and "the same" must be bit for bit:
// 0 == -0, yet a zero's sign can reach an angle further on.
#include <cstring>
#include <type_traits>

namespace dd::traffic {

template <class T>
bool sameBits(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T>);
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace dd::traffic
