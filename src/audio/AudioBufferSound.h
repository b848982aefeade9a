// Sounds that scripts make at run time: buffer sounds over a script
// buffer's raw samples, play queues that play buffer sounds one after
// another on one voice and report each finished piece as an "Audio
// Playback" event, and streams over an Ogg file the script names. Each kind
// has its own table and id range (audio/AudioSound.h). Main thread only.
#pragma once

struct CAudioVoice;

// The buffer's sample formats and the channel layouts a script names.
constexpr int kBufferU8 = 1;
constexpr int kBufferS16 = 4;
constexpr int kAudioMono = 0;
constexpr int kAudioStereo = 1;
constexpr int kAudio3D = 2;

// The buffer-sound id, or -1.
int Audio_CreateBufferSound(int buffer, int format, int rate, int offset, int length, int channels);
// 1 when freed, 0 when the id names no buffer sound.
int Audio_FreeBufferSound(int id);
// The queue id, or -1.
int Audio_CreatePlayQueue(int format, int rate, int channels);
// The queue voice's instance id, or -1.
int Audio_QueueSound(int queueId, int buffer, int offset, int length);
// 1 when freed, 0 when the id names no queue.
int Audio_FreePlayQueue(int queueId);
// Hands the voice's finished pieces back as events and frees their buffer sounds.
void Audio_QueueNotify(CAudioVoice* voice, int queueId, bool shutdown);
// The tick's pass over the play queues.
void Audio_NotifyQueues();
// The stream id, or -1.
int Audio_CreateStream(const char* fileName);
// 1 once destroyed, -1 for an id that names no stream.
int Audio_DestroyStream(int id);
// Frees the destroyed streams that no decoder reads any more; with `all`,
// every one (the decoders have stopped).
void Audio_FreeRetiredStreams(bool all);
