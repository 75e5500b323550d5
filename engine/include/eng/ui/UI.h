#pragma once
// Every UI widget and the layout loader in one include.

#include "eng/ui/Button.h"
#include "eng/ui/ImageView.h"
#include "eng/ui/Layout.h"
#include "eng/ui/LayoutLoader.h"
#include "eng/ui/Text.h"
#include "eng/ui/TextMetrics.h"
#include "eng/ui/Widget.h"
