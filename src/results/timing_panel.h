// The timing panel of the result screen (with the `timing` setting): the play's hits by frames
// early and late, the Miss count, mean, median and spread, and the offset line to set.
#pragma once

// Drawn with the kit in the band between the best score and the play's score.
void DrawTimingPanel();
