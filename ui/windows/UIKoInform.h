#pragma once
#include "ui/windows/UISplash.h"
