/*
 * Defines the values that scenes share, zero until their writers run.
 */
#include "core/shared_state.h"

SongSelection songSelection;
ScoreTally scoreTally;
RecordTable recordTable;
int32_t colorBlack;
int32_t colorWhite;
