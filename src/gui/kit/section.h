#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/view_context.h"

namespace lr8::app {
class Lyrane;
}

namespace lr8::gui {

// The base of every section of the page. The page's refresh pass calls
// refresh on each with the model lock held; a section copies what it shows
// from the model into its widgets there, and its widgets' callbacks change the
// model through act (gui/kit/model_access.h). Message thread only.
class Section : public juce::Component {
public:
    explicit Section(ViewContext* context) : ctx(context) {}

    // Model lock held by the caller. `dirty` is the shared flag's value that
    // the pass has just taken down.
    virtual void refresh(const app::Lyrane& model, bool dirty) = 0;
    // The height the section wants at this width.
    virtual int preferredHeight(int width) = 0;

    // The title bar: the title upper-cased over a thin rule; nothing when the
    // title is empty. Sections that draw a background call this after it.
    void paint(juce::Graphics& g) override;

    ViewContext* const ctx;
    juce::String title;
};

}  // namespace lr8::gui
