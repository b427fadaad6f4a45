#pragma once

#include "AssetSink.h"
#include "Lettering.h"

// One picture showing every generated picture at 1:1 under its name, on a
// checkerboard so that transparent parts are visible.
Image buildContactSheet(const std::vector<AssetSink::Entry>& pictures, Lettering& lettering);
