/*
 * Turns the bytes of a sound file into a clip whose length is known as soon as it exists. The
 * registered loader calls FromFile, which reads the file and hands its bytes to FromBytes; there
 * the leading magic picks a WAV or Ogg header reader. If neither yields a format, the mixer has to
 * decode the clip on the spot, and a positive decoded length is what makes it valid.
 */
#include "engine/audio/audio_clip.h"

#include <SDL.h>

#include <cstring>
#include <optional>

#include "engine/audio/mixer_backend.h"
#include "engine/audio/ogg_length.h"
#include "engine/assets/resource_loader.h"
#include "engine/platform/data_folder.h"

namespace engine {
namespace {

bool StartsWith(const std::vector<std::byte>& bytes, const char* magic) {
  const std::size_t n = std::strlen(magic);
  // The size check comes first, so a file shorter than the magic never has bytes read past its
  // end.
  return bytes.size() >= n && std::memcmp(bytes.data(), magic, n) == 0;
}

// SDL reads every WAV encoding it knows without an audio device.
std::optional<ClipFormat> ReadWavFormat(const std::vector<std::byte>& bytes, std::string& error) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_AudioSpec wav{};
  Uint8* samples = nullptr;
  Uint32 size = 0;
  // The 1 makes SDL close the stream on success and on failure alike, so no path here closes it.
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &wav, &samples, &size)) {
    error = SDL_GetError();
    return std::nullopt;
  }
  SDL_FreeWAV(samples);
  // One frame is a sample for every channel: 16-bit stereo takes 16 / 8 * 2 = 4 bytes, so 176400
  // bytes are 44100 frames. The check below also keeps the division by this value from being one
  // by zero.
  const int frameBytes = SDL_AUDIO_BITSIZE(wav.format) / 8 * wav.channels;
  if (frameBytes <= 0 || wav.freq <= 0) {
    error = "WAV file has no sample format";
    return std::nullopt;
  }
  return ClipFormat{wav.freq, wav.channels, static_cast<std::int64_t>(size / frameBytes)};
}

std::shared_ptr<AudioClip> LoadAudioClip(const AssetRequest& request) {
  return AudioClip::FromFile(request.file, request.error);
}

}  // namespace

SPINSIGHT_REGISTER_ASSET_LOADER(AudioClip, LoadAudioClip, {".wav", ".ogg"});

AudioClip::~AudioClip() = default;

std::shared_ptr<AudioClip> AudioClip::FromBytes(std::string name, std::vector<std::byte> bytes,
                                                std::string& error) {
  // The constructor is private, which rules out std::make_shared.
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = std::move(name);
  clip->bytes_ = std::move(bytes);

  std::string headerError;
  std::optional<ClipFormat> format;
  if (StartsWith(clip->bytes_, "RIFF"))
    format = ReadWavFormat(clip->bytes_, headerError);
  else if (StartsWith(clip->bytes_, "OggS"))
    format = ReadOggFormat(clip->bytes_, headerError);
  else
    headerError = "not a WAV or Ogg file";

  // A clip whose header tells its length is decoded later.
  if (format) {
    clip->length_ = format->Seconds();
    clip->sampleRate_ = format->sampleRate;
    clip->channels_ = format->channels;
    MixerBackend::DecodeAhead(clip);
    return clip;
  }
  std::string decodeError;
  if (!MixerBackend::Prepare(*clip, decodeError)) {
    error = clip->name_ + ": " + headerError;
    return nullptr;
  }
  if (const double decoded = MixerBackend::DecodedLength(*clip); decoded > 0) {
    clip->length_ = decoded;  // a format the mixer knows and the header readers do not
  } else {
    // Both failures report the header reader's reason, as that says what was wrong with the file.
    error = clip->name_ + ": " + headerError;
    return nullptr;
  }
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::string& path, std::string& error) {
  const auto raw = ReadWholeFile(path);
  if (!raw) {
    error = path + ": cannot open";
    return nullptr;
  }
  std::vector<std::byte> bytes(raw->size());
  if (!raw->empty()) std::memcpy(bytes.data(), raw->data(), raw->size());
  return FromBytes(path, std::move(bytes), error);
}

}  // namespace engine
