#include "platform/shared/ProcessSignals.hpp"

#include <signal.h>

namespace morvane {

void prepareProcessSignals()
{
    // Under a file-size limit a write past it would end the program at once, leaving a
    // temporary file behind; ignored, the write fails and the save reports it and cleans up.
    ::signal(SIGXFSZ, SIG_IGN);
}

} // namespace morvane
