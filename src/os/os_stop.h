// Requests from outside the program to end it (SIGTERM and SIGINT on POSIX, a console's Ctrl+C
// or close on Windows), taken as a closed
// window is: the program notices them between frames and ends the way it always ends.
#pragma once

// From here on such a request is noted instead of ending the process at once.
void OsWatchStopRequests();
bool OsStopRequested();  // true once a request came
