// What the program shows the user, in GBK. The end-to-end tests read their expected texts
// from this file too (tests/e2e/program_texts.py), so each text is written once.
#pragma once

#include "base/program_name.h"

// Captions both boxes and names the instance marker: the program's name.
inline constexpr const char* kProgramTitle = kProgramName;
// "程序已运行": the program is already running.
inline constexpr char kAlreadyRunningText[] = "\xB3\xCC\xD0\xF2\xD2\xD1\xD4\xCB\xD0\xD0";
// "对不起,该进程已打开!": sorry, this process is already open. The instance guard's message
// when its caller gives none.
inline constexpr char kGuardDefaultText[] =
    "\xB6\xD4\xB2\xBB\xC6\xF0,\xB8\xC3\xBD\xF8\xB3\xCC\xD2\xD1\xB4\xF2\xBF\xAA!";
// "是否启动Kestrival？": start Kestrival?
inline constexpr char kStartPromptText[] =
    "\xCA\xC7\xB7\xF1\xC6\xF4\xB6\xAF"
    "Kestrival\xA3\xBF";
// "设置系统时间需要root权限（CAP_SYS_TIME）": setting the clock needs root.
inline constexpr char kNoClockRightText[] =
    "\xC9\xE8\xD6\xC3\xCF\xB5\xCD\xB3\xCA\xB1\xBC\xE4\xD0\xE8\xD2\xAA"
    "root"
    "\xC8\xA8\xCF\xDE\xA3\xA8"
    "CAP_SYS_TIME"
    "\xA3\xA9";

// The lines the Linux program writes on its terminal when it corrects the clock, as formats
// for snprintf. "时钟步进 %+.6f 秒，界限宽 %.3f 毫秒": the clock stepped by so many seconds;
// the passes' bounds were so many milliseconds wide.
inline constexpr char kClockStepFormat[] =
    "\xCA\xB1\xD6\xD3\xB2\xBD\xBD\xF8\x20%+.6f\x20\xC3\xEB\xA3\xAC\xBD\xE7\xCF\xDE\xBF\xED\x20"
    "%.3f\x20\xBA\xC1\xC3\xEB";
// "时钟频率 %+.3f ppm（此前 %+.3f ppm），界限宽 %.3f 毫秒": the clock's rate set, and the rate
// before it.
inline constexpr char kClockRateFormat[] =
    "\xCA\xB1\xD6\xD3\xC6\xB5\xC2\xCA\x20%+.3f ppm\xA3\xA8\xB4\xCB\xC7\xB0\x20%+.3f "
    "ppm\xA3\xA9\xA3\xAC\xBD\xE7\xCF\xDE\xBF\xED\x20%.3f\x20\xBA\xC1\xC3\xEB";
