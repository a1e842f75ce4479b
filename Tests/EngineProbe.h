#pragma once
// Small components that let the engine tests see what the engine does.

#include <string>
#include <vector>

#include "Engine/Scene.h"

namespace zembrio::testing {

// Records its lifecycle calls and runs a routine on request.
class Probe : public Component {
public:
    std::string label;
    std::vector<std::string> log;
    int updates = 0;
    int clicks = 0;
    float waitSeconds = 0.001f;
    bool logUpdates = false;               // also write each update into the log
    SceneObject* showOnUpdate = nullptr;   // switched on by each update

    void Awake() override { log.push_back("awake"); }
    void Start() override { log.push_back("start"); }
    void Update() override {
        ++updates;
        if (logUpdates) log.push_back("update");
        if (showOnUpdate) showOnUpdate->SetActive(true);
    }
    void OnEnable() override { log.push_back("enable"); }
    void OnDisable() override { log.push_back("disable"); }
    void OnApplicationFocus(bool f) override { log.push_back(f ? "focus on" : "focus off"); }
    void Clicked() { ++clicks; }
    void Named(std::string s) { log.push_back("named " + s); }
    void Flag(bool b) { log.push_back(b ? "flag on" : "flag off"); }

    Routine Steps();
    void StartSteps() { StartRoutine(Steps()); }
};

}  // namespace zembrio::testing
