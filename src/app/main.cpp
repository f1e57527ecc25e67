#include "app/lyrane8_app.h"

START_JUCE_APPLICATION(lr8::app::Lyrane8App)
