#pragma once

#include "kit/media/StreamAudioPort.h"

// The client's sound card joined to a keysim program by its PCM streams
// (toKey: the program's standard input; fromKey: its standard output).
using ProcessAudioPort = kit::media::StreamAudioPort;
