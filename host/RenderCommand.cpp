// trivane render: plays a MIDI file, or the built-in demo, on the plugin into a WAV file.
#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "host/ChannelSample.h"
#include "host/Commands.h"
#include "host/DemoPhrase.h"
#include "host/HostError.h"
#include "host/HostSession.h"
#include "host/MidiFile.h"
#include "host/NoteRenderer.h"
#include "host/ProgressBar.h"
#include "host/WavWriter.h"

namespace {

// The defaults and ranges quoted here repeat those in TRenderSettings and ParseOptions, so they
// must be changed together.
const char Usage[] =
    "usage: trivane render [MIDI-FILE] [OPTIONS]\n"
    "Renders a Standard MIDI File (format 0 or 1), or the built-in demo when none is given,\n"
    "to a stereo WAV file.\n"
    "  -o, --output FILE          file to write (default: MIDI-FILE with .wav, or demo.wav)\n"
    "  -r, --rate HZ              sample rate, 8000..384000 (default 44100)\n"
    "  -b, --block FRAMES         largest block handed to the plugin, 1..8192 (default 256)\n"
    "  -f, --format FORMAT        16, 24 or float (default 16)\n"
    "  -q, --high-quality         the plugin's smoothed rendering\n"
    "  -s, --state FILE           load a saved state (applied after the demo's own patch)\n"
    "  -p, --set NAME=VALUE       set a parameter, by index or name, to VALUE in its own range\n"
    "                             (names as 'trivane info' lists them, any case)\n"
    "  -P, --set-host NAME=VALUE  the same with VALUE on the host scale 0..65536\n"
    "      --sample FILE          the channel sample (shape 6): one cycle from an audio file\n"
    "      --sample-cycle START:LENGTH\n"
    "                             the frames of that file holding the cycle (default: all)\n"
    "  -n, --polyphony VOICES     voices at once, 1..256; the oldest note is stolen (default 16)\n"
    "  -t, --tail SECONDS         rendered after the last note ends, 0..60 (default 1)\n"
    "Settings apply in this order: demo patch, state, then -p and -P as given.\n";

struct TRenderOptions {
  std::string Input;
  std::string Output;
  TRenderSettings Render;
  TSampleFormat Format = sfPcm16;
  bool HighQuality = false;
  std::string State;
  std::vector<TParamSetting> Settings;
  std::string Sample;
  // A length of 0 means that no cycle was given, as ParseCycle accepts only 1 or more.
  int64_t SampleStart = 0, SampleLength = 0;
};

TSampleFormat ParseFormat(const std::string& Text) {
  if (Text == "16") return sfPcm16;
  if (Text == "24") return sfPcm24;
  if (Text == "float" || Text == "32f" || Text == "32") return sfFloat32;
  throw EUsageError("format \"" + Text + "\" is not 16, 24 or float");
}

// Leaves Options untouched when the text is refused.
void ParseCycle(const std::string& Text, TRenderOptions& Options) {
  long long Start = -1, Length = -1;
  char Rest = 0;
  // Rest detects trailing text: "10:200" converts two fields and passes, "10:200x" converts three
  // and is refused, as is "10" with one.
  if (std::sscanf(Text.c_str(), "%lld:%lld%c", &Start, &Length, &Rest) != 2 || Start < 0 || Length < 1)
    throw EUsageError("sample cycle \"" + Text + "\" is not START:LENGTH in frames");
  Options.SampleStart = Start;
  Options.SampleLength = Length;
}

// A repeated option replaces its earlier value, except -p and -P, which gather in one list so that
// their order on the command line is kept. Parameter names and ranges are not checked here, as
// that needs the plugin's table.
TRenderOptions ParseOptions(TCommandLine& Line) {
  TRenderOptions O;
  while (!Line.Done()) {
    std::string A = Line.Take();
    if (A == "-o" || A == "--output") O.Output = Line.Value(A);
    else if (A == "-r" || A == "--rate") O.Render.SampleRate = Line.IntValue(A, 8000, 384000);
    else if (A == "-b" || A == "--block") O.Render.BlockSize = Line.IntValue(A, 1, 8192);
    else if (A == "-f" || A == "--format") O.Format = ParseFormat(Line.Value(A));
    else if (A == "-q" || A == "--high-quality") O.HighQuality = true;
    else if (A == "-s" || A == "--state") O.State = Line.Value(A);
    else if (A == "-p" || A == "--set") O.Settings.push_back(ParseParamSetting(Line.Value(A), false));
    else if (A == "-P" || A == "--set-host") O.Settings.push_back(ParseParamSetting(Line.Value(A), true));
    else if (A == "--sample") O.Sample = Line.Value(A);
    else if (A == "--sample-cycle") ParseCycle(Line.Value(A), O);
    else if (A == "-n" || A == "--polyphony") O.Render.Polyphony = Line.IntValue(A, 1, 256);
    else if (A == "-t" || A == "--tail") O.Render.TailSeconds = Line.NumberValue(A, 0, 60);
    else if (IsOption(A)) throw EUsageError("unknown option " + A);
    else if (O.Input.empty()) O.Input = A;
    else throw EUsageError("more than one MIDI file given");
  }
  // Done after the loop, because the MIDI file may follow the options.
  if (O.Output.empty()) {
    std::string Base = O.Input.empty() ? "demo" : O.Input;
    size_t Dot = Base.rfind('.'), Slash = Base.rfind('/');
    // Only a dot after the last slash starts an extension: "songs/tune.mid" becomes
    // "songs/tune.wav", while "my.songs/tune" keeps its folder and becomes "my.songs/tune.wav".
    if (Dot != std::string::npos && (Slash == std::string::npos || Dot > Slash)) Base.erase(Dot);
    O.Output = Base + ".wav";
  }
  return O;
}

// Renaming the output over an input would lose it.
void CheckNotInput(const std::string& Output, const std::vector<std::string>& Inputs) {
  struct stat Out;
  // An output that does not exist yet cannot be one of the inputs.
  if (stat(Output.c_str(), &Out) != 0) return;
  for (const std::string& Input : Inputs) {
    struct stat In;
    // Device and inode identify the file itself, so another spelling of the path or a link to it
    // is caught as well. Inputs that were not given are empty and skipped; a missing one is left
    // for its loader to report.
    if (!Input.empty() && stat(Input.c_str(), &In) == 0 && In.st_dev == Out.st_dev && In.st_ino == Out.st_ino)
      throw EHostError("the output " + Output + " is the input " + Input);
  }
}

// Brings the plugin to its starting point before any voice exists. The order matters, since each
// step may overwrite values of the one before: demo patch, state, then single settings.
void Prepare(THostSession& Session, const TRenderOptions& O) {
  TZerfaPlugContract& Plugin = Session.Plugin();
  Plugin.Dispatch(pmSampleRate, 0, O.Render.SampleRate);
  if (O.HighQuality) Plugin.Dispatch(pmQuality, 0, 2);
  // The demo patch belongs to the built-in notes; with a MIDI file the plugin keeps its own
  // initial values unless a state or settings change them.
  if (O.Input.empty())
    for (const TPatchValue& V : DemoPatch()) Plugin.ProcessParam(V.Index, V.Value, ppStore | ppUpdateEditor);
  if (!O.State.empty()) Session.LoadState(O.State);
  Session.ApplySettings(O.Settings);
  if (!O.Sample.empty()) Session.SetChannelSample(LoadChannelSample(O.Sample, O.SampleStart, O.SampleLength));
}

// Pulls frames from the renderer until it reports 0 and passes them on to the file. An exception
// on the way skips Writer.Finish.
void WriteRender(TNoteRenderer& Renderer, const TRenderOptions& O) {
  TWavWriter Writer(O.Output, O.Render.SampleRate, O.Format);
  TProgressBar Progress("rendering " + O.Output);
  // Room for 4096 stereo frames, two floats each. This size is independent of BlockSize, which
  // limits the blocks handed to the plugin.
  std::vector<float> Block(size_t(4096) * 2);
  // The last round may return fewer frames than asked, so N and not 4096 goes to the writer.
  while (int N = Renderer.Render(Block.data(), 4096)) {
    Writer.Write(Block.data(), N);
    // TotalFrames cannot be 0 here, as Render has just returned frames.
    Progress.Update(double(Renderer.FramesDone()) / double(Renderer.TotalFrames()));
  }
  Progress.Finish();
  Writer.Finish();
}

// Options and output path are checked and the notes loaded before the session is created, so a
// mistake there ends the command early. Errors leave as exceptions; 0 is the only value returned.
int Run(TCommandLine& Line) {
  TRenderOptions O = ParseOptions(Line);
  CheckNotInput(O.Output, {O.Input, O.State, O.Sample});
  std::vector<TNote> Notes = O.Input.empty() ? DemoNotes() : LoadMidiFile(O.Input).Notes;
  // A file without notes is no error: the command warns and still writes a WAV file.
  if (Notes.empty()) std::fprintf(stderr, "trivane render: %s holds no notes; rendering silence\n", O.Input.c_str());
  THostSession Session;
  Prepare(Session, O);
  // The renderer keeps a reference to the plugin, so Session must be declared before it and
  // thereby outlive it. Prepare has to run first, as it sets the sample rate the renderer counts
  // its frames in.
  TNoteRenderer Renderer(Session.Plugin(), O.Render, std::move(Notes));
  WriteRender(Renderer, O);
  // The length includes the tail: 441000 frames at 44100 Hz print as 10.00 s.
  std::printf("wrote %s: %.2f s, %d Hz\n", O.Output.c_str(),
              double(Renderer.TotalFrames()) / O.Render.SampleRate, O.Render.SampleRate);
  return 0;
}

}  // namespace

// A const object at namespace scope is local to its source file by default; extern makes this one
// visible to others.
extern const TCommand RenderCommand = {"render", "render a MIDI file or the built-in demo to a WAV file",
                                       Usage, Run, true};
