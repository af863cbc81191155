#include "field/field.h"

namespace kest::field {

Field::Field(platform::Platform& services, ValueMemory& memory, const ApplicationTables& application,
             executive::SystemState& system)
    : platform(services), values(memory), tables(application), state(system) {}

}  // namespace kest::field
