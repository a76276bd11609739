// The largest single block asked of the heap while one of these lives, to show that a
// file is refused or played without first setting aside what it claims. Not kept in a
// build with AddressSanitizer, which brings its own heap: available() is false there.
#pragma once

#include <cstddef>

namespace kelto1 {

class LargestAllocation {
 public:
  LargestAllocation();
  ~LargestAllocation();
  LargestAllocation(const LargestAllocation&) = delete;
  LargestAllocation& operator=(const LargestAllocation&) = delete;
  static bool available();
  size_t bytes() const;
};

}  // namespace kelto1
