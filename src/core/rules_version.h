// The rules version: what a key log replays to. Anything that changes the counts, points, grade
// or record that a key log replays to (a judgement window, a chart's reading, the frames a play
// takes) raises it, so that a play is always checked by the rules it was played under.
#pragma once

constexpr int kRulesVersion = 1;
