// Where the values that the executive and the housekeeping task use lie in this application.
#pragma once

#include "executive/system_info.h"
#include "module/serial_settings.h"

namespace kest::module {

executive::SystemInfo systemInfo();
SerialPortValues comm1Port();

}  // namespace kest::module
