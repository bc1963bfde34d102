#include "core/player_settings.h"

#include <cmath>

int ScaledVolume(int volume, int percent) {
  if (percent >= 100) return volume;
  if (percent <= 0) return 0;
  // A volume v is 50 x log10(v / 255) dB, an amplitude of (v / 255)^2.5: scaling the amplitude
  // by p scales v by p^(1 / 2.5).
  return static_cast<int>(std::lround(volume * std::pow(percent / 100.0, 0.4)));
}
