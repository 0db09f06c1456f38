#ifndef COMMON_ENVIRONMENT_H
#define COMMON_ENVIRONMENT_H

// How the programs read their opt-in modes (the explaining modes) from the
// environment: a variable asks for its mode when it is set and not empty,
// whatever its value; set to the empty text, it asks for nothing.

#include <cstdlib>

inline bool environment_asks(const char *variable)
{
    const char *value = getenv(variable);
    return value != nullptr && value[0] != '\0';
}

#endif
