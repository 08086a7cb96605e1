#pragma once

#include "shell/common/formowner.h"

#include <string>
#include <vector>

// An owner with plain fields in place of the application, to see what a window asks of it: what it
// reports, and whether it terminated.
class RecordingOwner : public FormOwner {
public:
    void HandleException(const std::string& message) override { reported.push_back(message); }
    bool Terminated() const override { return terminated; }
    void Terminate() override { terminated = true; }

    std::vector<std::string> reported;
    bool terminated = false;
};
