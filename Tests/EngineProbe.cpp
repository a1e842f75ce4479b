/*
 * Logs a step before, between and after two waits, the first for seconds and the second for a
 * frame, and registers Probe's fields and handlers under the names scene files use.
 */
#include "Tests/EngineProbe.h"

#include "Engine/Registry.h"

namespace zembrio::testing {

Routine Probe::Steps() {
    log.push_back("step 1");
    co_await WaitSeconds{waitSeconds};
    log.push_back("step 2");
    co_await NextFrame{};
    log.push_back("step 3");
}

}  // namespace zembrio::testing

namespace zembrio {
using testing::Probe;
ZEMBRIO_COMPONENT(Probe) {
    type.Field("label", &Probe::label);
    type.Field("waitSeconds", &Probe::waitSeconds);
    type.Handler("Clicked", &Probe::Clicked);
    type.Handler("Named", &Probe::Named);
    type.Handler("Flag", &Probe::Flag);
    type.Handler("StartSteps", &Probe::StartSteps);
}
}  // namespace zembrio
