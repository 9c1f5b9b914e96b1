// Waiting in tests: every wait ends on its condition, and a safety limit only stops a test that would
// otherwise wait for ever.
#pragma once

#include <functional>

// A wait that ends sooner unless something is broken.
constexpr int kSafetyMs = 10000;

// Runs the event loop until `done` holds; false if the safety limit passed first.
bool SpinUntil(const std::function<bool()>& done);
