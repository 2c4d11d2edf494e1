#pragma once
#include "ui/windows/UIUpdateAnnounce.h"
