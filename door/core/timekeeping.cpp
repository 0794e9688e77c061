// First cut of time keeping (to be replaced by the full version).
#include "core/timekeeping.h"

#include <string>

#include "platform/platform.h"

int32_t SecondsOfDay() {
  std::string t = platform::TimeText();
  return std::stoi(t.substr(0, 2)) * 3600 + std::stoi(t.substr(3, 2)) * 60 + std::stoi(t.substr(6, 2));
}

int16_t MinuteOfDay() { return static_cast<int16_t>(SecondsOfDay() / 60); }

int32_t ElapsedSeconds(int32_t earlier, int32_t later) {
  int32_t d = later - earlier;
  return d < 0 ? d + 86400 : d;
}

void WaitSeconds(int Count) {
  if (Count > 0) platform::SleepMs(Count * 1000LL);
}

void CheckTimeLimits(int32_t& LastKeyTime) {
  if (LastKeyTime < 1) LastKeyTime = SecondsOfDay();
}

void DetectTerminal() {}
