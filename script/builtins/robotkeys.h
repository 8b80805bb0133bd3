// The long wait of WAITLONG: the longest part that one multimedia timer waits.
#pragma once

#include <windows.h>

#include <mmsystem.h>

// A long wait beyond this many milliseconds (or beyond the timer's own maximum, when that is
// smaller) runs as a chain of timers. Tests make it short to see the chain work.
extern UINT g_WaitLongPartLimit;

// The callback of a long wait's timers: records that the timer of that generation (its user
// value) has fired, which the run's own thread looks for.
void CALLBACK WaitLongTimerSignal(UINT timer, UINT, DWORD_PTR generation, DWORD_PTR, DWORD_PTR);
