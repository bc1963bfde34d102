/*
 * Defines the one gameState object, all zero at program start except its default settings.
 */
#include "core/game_state.h"

GameState gameState;
