/*
 * Runs sameProjectAsLoaded over pairs of project texts. Each table row alters a fresh copy of one
 * base document through its lambda, both are written with toText, and the answer has to match the
 * row whichever text comes first. Texts that do not parse are compared at the end.
 */
#include "files/project/project_as_loaded.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/project_documents.h"

// Two project texts hold the same project as a load puts it in place when
// they differ only in the editor's place, which a load starts over at 1.
namespace lr8::files {
namespace {

TEST(ProjectAsLoaded, OnlyTheEditorsPlaceCountsForNothing) {
    using Change = std::function<void(ProjectDocument&)>;
    struct Case {
        const char* what;
        Change change;
        bool same;
    };
    const Case cases[] = {
        {"nothing", [](ProjectDocument&) {}, true},
        {"the edited pattern, step and selection",
         [](ProjectDocument& d) {
             d.editor.editingSeq = 12;
             d.editor.selectedStep = 5;
             d.editor.selectionLo = 3;
             d.editor.selectionHi = 16;
         },
         true},
        {"a place no load keeps", [](ProjectDocument& d) { d.editor.selectedStep = 1.2345678901234567e300; }, true},
        {"the active slot", [](ProjectDocument& d) { d.editor.activeSlot = 2; }, false},
        {"a slot's view", [](ProjectDocument& d) { d.editor.view[3] = "build"; }, false},
        {"the generator's mood", [](ProjectDocument& d) { d.editor.generatorEnergy = 0.5; }, false},
        {"drum sync", [](ProjectDocument& d) { d.editor.drumSync = false; }, false},
        {"the tempo", [](ProjectDocument& d) { d.music.tempo = 121; }, false},
        {"the tempo and the place",
         [](ProjectDocument& d) {
             // The place is changed along with the tempo, so ignoring the place must not hide the
             // real difference beside it.
             d.music.tempo = 121;
             d.editor.selectedStep = 5;
         },
         false},
        {"the name", [](ProjectDocument& d) { d.meta.name = "song"; }, false},
        {"a member the project carries, shaped as the editor",
         [](ProjectDocument& d) { d.extensions = test::parsed(R"({"x":1,"editor":{"activeSlot":0,"editingSeq":9}})"); },
         false},
    };
    ProjectDocument base = test::freshDocument();
    // The carried member has an "editor" of its own. The last row changes only its editingSeq from
    // 1 to 9, which must count as a difference: the place is ignored in the project's own editor,
    // not wherever the same names turn up.
    base.extensions = test::parsed(R"({"x":1,"editor":{"activeSlot":0,"editingSeq":1}})");
    const std::string text = base.toText();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectDocument changed = base;
        c.change(changed);
        const std::string other = changed.toText();
        EXPECT_EQ(sameProjectAsLoaded(text, other), c.same);
        EXPECT_EQ(sameProjectAsLoaded(other, text), c.same);
    }
    EXPECT_FALSE(sameProjectAsLoaded(text, text.substr(0, text.size() - 1))) << "cut off: no project";
    // Equal texts count as the same even where neither can be read as a project.
    EXPECT_TRUE(sameProjectAsLoaded("not JSON", "not JSON"));
}

}  // namespace
}  // namespace lr8::files
