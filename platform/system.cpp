// Odds and ends of the operating system.
#include "platform/system.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

bool IsHeadless() {
  const char *video = getenv("VEK2_VIDEO");
  return video && strcmp(video, "headless") == 0;
}

void LocalTimeText(char out[25]) {
  static const char *const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  time_t now = time(nullptr);
  struct tm t;
  if (!localtime_r(&now, &t)) memset(&t, 0, sizeof t);
  // The layout of the C library's asctime(): the day of the month is padded
  // with a space, and the whole text is 24 characters.
  char text[64];
  snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d", days[(t.tm_wday % 7 + 7) % 7],
           months[(t.tm_mon % 12 + 12) % 12], t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
           t.tm_year + 1900);
  memcpy(out, text, 24);
  out[24] = '\0';
}
