#pragma once
// A current Runtime over a given preference store, without a scene: enough
// for code that reaches the store and the log through the runtime's
// services (the clip store), in tests and in a child process.

#include <string>
#include <vector>

// Localization.h first: its Locale type must be declared before the
// runtime's Locale() shortcut.
#include "Engine/Localization.h"
#include "Engine/Audio.h"
#include "Engine/Headless/HeadlessBackend.h"
#include "Engine/PreferenceStore.h"
#include "Engine/Runtime.h"

namespace zembrio::testing {

class StoreRuntime {
public:
    explicit StoreRuntime(PreferenceStore& store) : _runtime(_backend, store, _locale, _mixer, 1) {}
    const std::vector<std::string>& Logs() const { return _backend.system.logs; }

private:
    HeadlessBackend _backend;
    Localization _locale;
    Mixer _mixer;
    Runtime _runtime;
};

}  // namespace zembrio::testing
