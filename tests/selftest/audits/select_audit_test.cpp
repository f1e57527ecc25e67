/*
 * Runs auditSelects over small panels of menus and checks which faults it names and what it leaves
 * behind. The audit picks the items of a menu, calls the given refresh after a pick, and compares
 * what the menu then shows with what was picked. ToyPanel closes that loop: onSelect writes to the
 * model and refresh copies the model back into the menus. The second test deletes a menu in the
 * middle of the audit.
 */
#include "selftest/audits/select_audit.h"

#include <gtest/gtest.h>

#include <memory>

#include "gui/kit/select.h"
#include "gui/support/view_fixture.h"

namespace lr8::gui {
namespace {

// A panel of menus over a tiny model: each menu stores its pick, and the
// refresh shows what the model holds. The "stubborn" model turns a 3 into 2.
struct ToyPanel : juce::Component {
    struct Model {
        int steady = 2, stubborn = 1, locked = 1;
        int captionPicks = 0;
        int lockedPicks = 0;
    } model;

    // The unbound menu gets no onSelect, and the caption menu is never given a selection.
    Select steady, stubborn, locked, caption, unbound;

    ToyPanel() {
        for (Select* select : {&steady, &stubborn, &locked, &caption, &unbound}) {
            addAndMakeVisible(*select);
            select->addItemList({"first", "second", "third"}, 1);
        }
        steady.onSelect = [this](int id) { model.steady = id; };
        stubborn.onSelect = [this](int id) { model.stubborn = id == 3 ? 2 : id; };
        // This has the same 3 to 2 rule as stubborn, so a pick here would show up as a further
        // fault as well as in the count.
        locked.onSelect = [this](int id) {
            model.locked = id == 3 ? 2 : id;
            ++model.lockedPicks;
        };
        locked.setEnabled(false);
        caption.setTextWhenNothingSelected("Actions");
        caption.onSelect = [this](int) { ++model.captionPicks; };
        unbound.setSelectedId(1, juce::dontSendNotification);
        refresh();
    }

    // Only the three menus backed by a model value are synced; caption and unbound keep what they
    // show.
    void refresh() {
        steady.syncSelectedId(model.steady);
        stubborn.syncSelectedId(model.stubborn);
        locked.syncSelectedId(model.locked);
    }

    std::vector<Select*> menus() { return {&steady, &stubborn, &locked, &caption, &unbound}; }
};

TEST(SelectAudit, APickTheRefreshDoesNotShowIsNamedAndTheMenusArePutBack) {
    initialiseJuceForTests();
    ToyPanel panel;
    int refreshes = 0;
    const SelectAudit audit = auditSelects(panel.menus(), [&] {
        ++refreshes;
        panel.refresh();
    });

    EXPECT_EQ(audit.selects, 5);
    ASSERT_EQ(audit.faults.size(), 2) << audit.faults.joinIntoString("; ");
    // Picking 3 stores 2, the refresh then shows 2, and the fault names the item picked and the id
    // found instead.
    EXPECT_TRUE(audit.faults[0].endsWith("ToyPanel [first..]: third -> 2")) << audit.faults[0];
    EXPECT_TRUE(audit.faults[1].endsWith("ToyPanel [first..]: no on-select callback")) << audit.faults[1];
    // Three picks and a put-back for each of the two menus that take picks.
    EXPECT_EQ(refreshes, 8);
    EXPECT_EQ(panel.model.steady, 2);
    EXPECT_EQ(panel.steady.getSelectedId(), 2);
    // The model changes only through onSelect, so a 1 here shows that the put-back ran as a pick
    // and did not just change the menu's display.
    EXPECT_EQ(panel.model.stubborn, 1);
    EXPECT_EQ(panel.model.lockedPicks, 0) << "a disabled menu is not changed";
    EXPECT_EQ(panel.model.captionPicks, 0) << "an action menu is not a value menu";
}

TEST(SelectAudit, AMenuDeletedByAnEarlierPickIsSkipped) {
    initialiseJuceForTests();
    juce::Component owner;
    Select rebuilds;
    auto doomed = std::make_unique<Select>();
    for (Select* select : {&rebuilds, doomed.get()}) {
        owner.addAndMakeVisible(*select);
        select->addItemList({"one", "two"}, 1);
        // With no model behind these menus, the callback itself keeps the picked id, which is why
        // the refresh can be empty.
        select->onSelect = [select](int id) { select->setSelectedId(id, juce::dontSendNotification); };
    }
    // This replaces the callback set in the loop. It runs for each pick, and resetting the empty
    // pointer again does nothing.
    rebuilds.onSelect = [&](int id) {
        rebuilds.setSelectedId(id, juce::dontSendNotification);
        doomed.reset();
    };
    // The list holds a raw pointer that dangles after the first pick, so the audit has to learn of
    // the deletion in another way. The deleted menu still counts among the two.
    const SelectAudit audit = auditSelects({&rebuilds, doomed.get()}, [] {});
    EXPECT_EQ(audit.selects, 2);
    EXPECT_TRUE(audit.faults.isEmpty()) << audit.faults.joinIntoString("; ");
}

}  // namespace
}  // namespace lr8::gui
