/*
 * Pins down the menus, the tables behind them and the label lookup by family name. A menu must
 * list its table's ids in the same order, so that an index into one fits the other. Eight threads
 * then ask at once, and equal addresses show that they share one table per family.
 */
#include "chaos/recipes/recipe_tables.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace lr8::chaos {
namespace {

TEST(RecipeMenus, LabelsInTableOrder) {
    const RecipeMenu& rhythm = recipeMenu("rhythm");
    ASSERT_EQ(rhythm.size(), 6u);
    EXPECT_EQ(rhythm[5], (std::pair<std::string, std::string>{"push", "Anticipate"}));
    EXPECT_EQ(recipeMenu("melody").size(), 7u);
    EXPECT_EQ(recipeMenu("melody")[2].second, "Intervals");
    // Addresses are compared, not contents: tempo gets the very menu object that motif gets.
    EXPECT_EQ(&recipeMenu("tempo"), &recipeMenu("motif"));
    EXPECT_EQ(recipeMenu("motif")[6].second, "Line backwards");

    EXPECT_EQ(recipeLabel("rhythm", "retro"), "Backwards");
    EXPECT_EQ(recipeLabel("motif", "retro"), "Backwards");
    EXPECT_EQ(recipeLabel("motif", "swap"), "undefined");
    EXPECT_EQ(recipeLabel("melody", "widen"), "Wider");
    EXPECT_EQ(recipeLabel("motif", "stretch"), "Long/short");

    for (const char* family : {"rhythm", "melody", "motif"}) {
        const RecipeTable& table = recipeTable(family);
        const RecipeMenu& menu = recipeMenu(family);
        ASSERT_EQ(table.size(), menu.size());
        for (std::size_t i = 0; i < table.size(); ++i) EXPECT_EQ(table[i].id, menu[i].first);
    }
}

TEST(RecipeTables, BuiltOnceWhenFirstUsedOnSeveralThreads) {
    std::vector<const void*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < seen.size(); ++t) {
        threads.emplace_back([t, &seen] {
            // Threads 0, 3 and 6 ask for rhythm, 1, 4 and 7 for melody, 2 and 5 for motif, so
            // threads three apart must see one address.
            const char* family = t % 3 == 0 ? "rhythm" : t % 3 == 1 ? "melody" : "motif";
            const RecipeMenu& menu = recipeMenu(family);
            // Each thread writes only its own element and the vector keeps its size, so no lock is
            // needed; the reads wait for the joins.
            seen[t] = &recipeTable(family);
            EXPECT_EQ(recipeLabel(family, menu.front().first), menu.front().second);
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(seen[0], seen[3]);
    EXPECT_EQ(seen[1], seen[4]);
    EXPECT_EQ(seen[2], seen[5]);
}

}  // namespace
}  // namespace lr8::chaos
