/*
 * Encodes float stereo samples into an Ogg Vorbis file and decodes such a file back into float
 * samples. On the way out, samples become Vorbis blocks, blocks become packets, and packets are
 * gathered into Ogg pages that go to disk. A failed write is remembered in one flag and reported
 * at the end.
 */
#include "ogg_file.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace music {
namespace {

constexpr int kSerial = 0x4C756D61;  // fixed, so the same sound gives the same bytes

// Owns the encoder's structures for the length of one file.
struct Encoder {
  vorbis_info info;
  vorbis_comment comment;
  vorbis_dsp_state dsp;
  vorbis_block block;
  ogg_stream_state stream;
  // Set once dsp, block and stream are initialised; if the encoder refuses the settings they are
  // still raw memory, which the destructor must not clear.
  bool ready = false;
  Encoder() {
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
  }
  ~Encoder() {
    if (ready) {
      ogg_stream_clear(&stream);
      vorbis_block_clear(&block);
      vorbis_dsp_clear(&dsp);
    }
    // The info goes last, since the dsp state refers to it.
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
  }
};

bool WritePage(std::FILE* file, const ogg_page& page) {
  return std::fwrite(page.header, 1, page.header_len, file) == static_cast<size_t>(page.header_len) &&
         std::fwrite(page.body, 1, page.body_len, file) == static_cast<size_t>(page.body_len);
}

}  // namespace

bool WriteOgg(const std::string& path, const Stereo& sound, std::string* error) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) {
    *error = path + ": cannot create the file";
    return false;
  }
  Encoder enc;
  if (vorbis_encode_init_vbr(&enc.info, 2, kSampleRate, 0.4f) != 0) {
    *error = "the Vorbis encoder refused 44.1 kHz stereo at quality 0.4";
    return false;
  }
  vorbis_analysis_init(&enc.dsp, &enc.info);
  vorbis_block_init(&enc.dsp, &enc.block);
  ogg_stream_init(&enc.stream, kSerial);
  enc.ready = true;

  ogg_packet header, commentPacket, codebooks;
  vorbis_analysis_headerout(&enc.dsp, &enc.comment, &header, &commentPacket, &codebooks);
  ogg_stream_packetin(&enc.stream, &header);
  ogg_stream_packetin(&enc.stream, &commentPacket);
  ogg_stream_packetin(&enc.stream, &codebooks);
  ogg_page page;
  // Flushing closes a page before it is full, so the audio starts on a fresh page after the three
  // headers, as the format requires.
  bool ok = true;
  while (ogg_stream_flush(&enc.stream, &page) != 0) ok = ok && WritePage(file.get(), page);

  // Moves every finished block through the bitrate manager into pages on the file.
  auto drain = [&]() {
    while (vorbis_analysis_blockout(&enc.dsp, &enc.block) == 1) {
      // No packet is taken here: the bitrate manager hands the packets out below.
      vorbis_analysis(&enc.block, nullptr);
      vorbis_bitrate_addblock(&enc.block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&enc.dsp, &packet) == 1) {
        ogg_stream_packetin(&enc.stream, &packet);
        while (ogg_stream_pageout(&enc.stream, &page) != 0) ok = ok && WritePage(file.get(), page);
      }
    }
  };
  const size_t total = sound.left.size();
  // 10000 samples go in as 4096, 4096 and 1808.
  const size_t kChunk = 4096;
  for (size_t at = 0; at < total; at += kChunk) {
    size_t count = std::min(kChunk, total - at);
    float** buffer = vorbis_analysis_buffer(&enc.dsp, static_cast<int>(count));
    for (size_t i = 0; i < count; ++i) {
      buffer[0][i] = sound.left[at + i];
      buffer[1][i] = sound.right[at + i];
    }
    vorbis_analysis_wrote(&enc.dsp, static_cast<int>(count));
    drain();
  }
  vorbis_analysis_wrote(&enc.dsp, 0);  // end of stream
  drain();
  while (ogg_stream_flush(&enc.stream, &page) != 0) ok = ok && WritePage(file.get(), page);
  // Closing can fail too, as buffered bytes reach the disk then. release() keeps the pointer from
  // closing the file twice; after an earlier failure the pointer closes it itself.
  if (!ok || std::fclose(file.release()) != 0) {
    *error = path + ": cannot write the file";
    return false;
  }
  return true;
}

bool ReadOgg(const std::string& path, Stereo* sound, int* rate) {
  OggVorbis_File file;
  if (ov_fopen(path.c_str(), &file) != 0) return false;
  const vorbis_info* info = ov_info(&file, -1);
  const int channels = info->channels;
  if (rate) *rate = static_cast<int>(info->rate);
  bool ok = channels == 2 || (channels == 1 && rate != nullptr);
  sound->left.clear();
  sound->right.clear();
  while (ok) {
    float** pcm = nullptr;
    int section = 0;
    long got = ov_read_float(&file, &pcm, 4096, &section);
    if (got == 0) break;
    // A negative count is a read error or a gap in the data; a chained file may change its channel
    // count midway.
    if (got < 0 || ov_info(&file, -1)->channels != channels) {
      ok = false;
      break;
    }
    // channels - 1 is 1 for stereo and 0 for mono, so a mono channel lands on both sides.
    sound->left.insert(sound->left.end(), pcm[0], pcm[0] + got);
    sound->right.insert(sound->right.end(), pcm[channels - 1], pcm[channels - 1] + got);
  }
  ov_clear(&file);
  return ok;
}

}  // namespace music
