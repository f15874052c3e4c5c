// Internal to the window layer: pointers (icons) by handle. A pointer handle
// stands for a QIcon loaded from the registered resources, or for the
// system's application icon.
#pragma once

#include <QIcon>

#include "platform/types.h"

// The icon of a pointer handle; a null icon for 0 or an unknown handle.
QIcon PointerIcon(HPOINTER pointer);
