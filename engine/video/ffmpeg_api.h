#pragma once
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace engine {

class Log;

// The FFmpeg functions the decoder calls, each with the library it lives in. The libraries
// are opened on the first video rather than linked, since most starts show none and loading
// them costs more than the rest of the start.
#define SPINSIGHT_FFMPEG_FUNCTIONS(X)                                                     \
  X(avutil, av_log_set_level)                                                             \
  X(avutil, av_strerror)                                                                  \
  X(avutil, av_dict_set)                                                                  \
  X(avutil, av_dict_free)                                                                 \
  X(avutil, av_frame_alloc)                                                               \
  X(avutil, av_frame_free)                                                                \
  X(avutil, av_frame_unref)                                                               \
  X(avcodec, av_packet_alloc)                                                             \
  X(avcodec, av_packet_free)                                                              \
  X(avcodec, av_packet_unref)                                                             \
  X(avcodec, avcodec_alloc_context3)                                                      \
  X(avcodec, avcodec_free_context)                                                        \
  X(avcodec, avcodec_parameters_to_context)                                               \
  X(avcodec, avcodec_open2)                                                               \
  X(avcodec, avcodec_send_packet)                                                         \
  X(avcodec, avcodec_receive_frame)                                                       \
  X(avcodec, avcodec_flush_buffers)                                                       \
  X(avformat, avformat_open_input)                                                        \
  X(avformat, avformat_close_input)                                                       \
  X(avformat, avformat_find_stream_info)                                                  \
  X(avformat, av_find_best_stream)                                                        \
  X(avformat, av_guess_frame_rate)                                                        \
  X(avformat, av_read_frame)                                                              \
  X(avformat, av_seek_frame)                                                              \
  X(swscale, sws_getCachedContext)                                                        \
  X(swscale, sws_scale)                                                                   \
  X(swscale, sws_freeContext)

struct FfmpegApi {
#define SPINSIGHT_FFMPEG_MEMBER(library, name) decltype(&::name) name = nullptr;
  SPINSIGHT_FFMPEG_FUNCTIONS(SPINSIGHT_FFMPEG_MEMBER)
#undef SPINSIGHT_FFMPEG_MEMBER
  bool isLoaded = false;
  std::string missing;  // why not, when not loaded: the library and what it said
};

// Loads the libraries on the first call, once, from any thread. When one is missing the
// table stays empty and the first caller's log gets one line saying so (no video).
[[nodiscard]] const FfmpegApi& Ffmpeg(Log* log);

}  // namespace engine
