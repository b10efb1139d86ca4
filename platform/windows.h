// Everything the system's code may call of the platform layer.
#pragma once

#include "platform/wintypes.h"
#include "platform/kernel.h"
#include "platform/cmdline.h"
#include "platform/user.h"
#include "platform/gdi.h"
#include "platform/bwcc.h"
#include "platform/help.h"
