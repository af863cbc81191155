/*
 * Drives the serial device through a terminal whose far end the test holds. Settings go in through
 * HVIO_devControl, and read() leaves the length of its wait in tookMs, by rig.nowMs(). The bytes
 * cross a real terminal of the host, so arrive() has to confirm them before a timed read begins.
 */
#include "platform/serial_driver.h"

#include <termios.h>

#include "support/loopback.h"
#include "support/rig.h"

namespace kest::platform {
namespace {

using namespace std::chrono_literals;
using enum DevControlCode;

TEST(FrameSilence, FollowsTheLineSettings) {
  // 3646 is three and a half characters of ten bits at 9600 baud: 35 / 9600 s = 3645.8 µs, rounded
  // up. Eleven bits give 38.5 / 9600 s = 4010.4 and so 4011. minimumSilence counts where it is
  // longer, as 5000 is against 1837.
  EXPECT_EQ(frameSilenceOf({}), 3646);
  EXPECT_EQ(frameSilenceOf({.bits = 1, .stop = 2, .parity = 3}), 4011);
  EXPECT_EQ(frameSilenceOf({.baud = 1, .stop = 3}), 334'091);
  EXPECT_EQ(frameSilenceOf({.baud = 12}), 1837);
  EXPECT_EQ(frameSilenceOf({.baud = 12, .minimumSilence = 5000}), 5000);
}

struct SerialDriverTest : testing::Test {
  SerialDriverTest() {
    rig.run([&] { devices.init_devs(); });
    control(ReceiveTimeout, 48);
  }

  DeviceResult control(DevControlCode code, int32_t value = 0) {
    return devices.HVIO_devControl(kComm1Device, code, value);
  }
  // Returns once the terminal has the bytes, with no time passed for the module.
  void arrive(std::string_view bytes) {
    line.write(bytes);
    // Polling the observer does not take the bytes away, so the driver still finds them. The limit
    // of 5000 ms is real time.
    pollfd entry{observer.get(), POLLIN, 0};
    ASSERT_EQ(::poll(&entry, 1, 5000), 1);
  }
  std::string read(size_t size = 256) {
    std::vector<uint8_t> buffer(size);
    DeviceResult result = 0;
    const int64_t start = rig.nowMs();
    rig.run([&] { result = devices.HVIO_devRead(kComm1Device, buffer); });
    tookMs = rig.nowMs() - start;
    return result == E_DEV_TIMEOUT ? "time-out" : std::string(textOf(buffer).substr(0, result));
  }
  termios modes() const {
    termios now{};
    ::tcgetattr(observer.get(), &now);
    return now;
  }

  // The order of these members matters: observer and rig need the terminal path of line, and
  // devices refers into rig.
  support::FarEnd line = support::FarEnd::terminal();
  host::Descriptor observer{::open(line.terminalPath().c_str(), O_RDONLY | O_NOCTTY)};
  support::Rig rig{{.serialDevice = line.terminalPath()}};
  Devices& devices = rig.platform().devices;
  int64_t tookMs = 0;
};

TEST_F(SerialDriverTest, SettingsReachTheTerminal) {
  termios now = modes();
  EXPECT_EQ(::cfgetospeed(&now), B9600);
  EXPECT_EQ(control(Baud, 13), E_DEV_UNUSABLE);
  EXPECT_EQ(control(StopBits, 3), 0);
  EXPECT_EQ(control(StopBits, 4), E_DEV_UNUSABLE);
  EXPECT_EQ(control(Flow, 2), 0);
  EXPECT_EQ(control(DevControlCode{9}, 77), 0);
  EXPECT_EQ(control(DevControlCode::LineDriver, 3), 0);
  now = modes();
  EXPECT_EQ(::cfgetospeed(&now), B38400);
  EXPECT_TRUE((now.c_cflag & CSTOPB) && (now.c_iflag & IXON) && !(now.c_lflag & (ECHO | ICANON)));
  EXPECT_TRUE(rig.plainBoard.pins[16]);
}

TEST_F(SerialDriverTest, AsciiLinesGetTheConfiguredEnd) {
  // The endings 1, 2 and 3 give \n, \r and \r\n. With Protocol 2 the text goes out untouched
  // though ending 3 is still set, which makes 2 + 2 + 3 + 2 = 9 bytes.
  for (const int32_t ending : {1, 2, 3}) {
    control(EndOfLine, ending);
    devices.HVIO_devPuts(kComm1Device, "a\n");
  }
  control(Protocol, 2);
  devices.HVIO_devPuts(kComm1Device, "b\n");
  EXPECT_EQ(line.read(9), "a\na\ra\r\nb\n");
  EXPECT_EQ(devices.ttyWriteError, 0);
}

TEST_F(SerialDriverTest, AsciiInputComesByCharactersOrByLines) {
  arrive("xy");
  EXPECT_EQ(read(), "xy");

  control(Mode, 1);
  arrive("AB\rCDEF\r");
  EXPECT_EQ(read(), "AB\n");
  EXPECT_EQ(read(3), "CDE");
  EXPECT_EQ(read(), "F\n");

  control(CarriageReturn, 2);
  arrive("AB\r");
  // The line feed comes 20 ms after the carriage return. Together they make one line end, so the
  // second read gets no empty line and runs into its timeout.
  rig.queue.post(20ms, [&] { arrive("\n"); });
  EXPECT_EQ(read(), "AB\n");
  EXPECT_EQ(read(), "time-out");
  EXPECT_EQ(tookMs, 50);
}

TEST_F(SerialDriverTest, HalfALineOutlastsATimeoutButNotAFlush) {
  control(Mode, 1);
  arrive("AB");
  EXPECT_EQ(read(), "time-out");
  arrive("C\nDE");
  EXPECT_EQ(read(), "ABC\n");
  // Flush drops the DE that was left without a line end. The read after it returns no bytes, which
  // is not the same as a time-out.
  control(Flush);
  EXPECT_EQ(read(), "");
  arrive("F\n");
  EXPECT_EQ(read(), "F\n");
}

TEST_F(SerialDriverTest, BinaryFramesEndInSilenceAndOnlyOurOwnAreKept) {
  control(Protocol, 2);
  control(StationAddress, 5);
  control(MinimumSilence, 12);
  // A frame is judged by its first byte: this one starts with 7 and is dropped although 5 follows.
  arrive("\7\5\5");
  EXPECT_EQ(read(), "time-out");

  arrive("\5\7");
  // The gap of 10 ms is shorter than the 12 ms of silence, so the frame goes on. Silence is
  // complete at 10 + 12 = 22 ms, and the read returns at 25.
  rig.queue.post(10ms, [&] { arrive("\r\n"); });
  EXPECT_EQ(read(), "\5\7\r\n");
  EXPECT_EQ(tookMs, 25);
}

TEST_F(SerialDriverTest, AFlushDiscardsInputAndEndsAWaitingRead) {
  control(Protocol, 2);
  control(StationAddress, 5);
  // The frame needs 50 ms of silence, so it is still open when the flush comes at 20 ms.
  control(MinimumSilence, 50);
  control(ReceiveTimeout, 0);
  arrive("\5abc");
  rig.queue.post(20ms, [&] {
    EXPECT_EQ(control(BytesWaiting), 4);
    control(Flush);
  });
  EXPECT_EQ(read(), "");
  EXPECT_EQ(control(BytesWaiting), 0);
}

TEST_F(SerialDriverTest, GetcWaitsTwiceTheTimeout) {
  arrive("\xFF");
  rig.run([&] {
    EXPECT_EQ(devices.HVIO_devGetc(kComm1Device), 255);
    const int64_t start = rig.nowMs();
    EXPECT_EQ(devices.HVIO_devGetc(kComm1Device), E_DEV_TIMEOUT);
    EXPECT_EQ(rig.nowMs() - start, 100);
  });
}

TEST_F(SerialDriverTest, ALineThatHangsUpFallsSilentAndFailsEveryWrite) {
  line.close();
  EXPECT_EQ(read(), "time-out");
  EXPECT_EQ(devices.HVIO_devPutc(kComm1Device, 'x'), E_DEV_UNUSABLE);
  EXPECT_EQ(devices.HVIO_devPuts(kComm1Device, "line\n"), E_DEV_UNUSABLE);
  EXPECT_EQ(devices.ttyWriteError, 2);
}

TEST(SerialDriverStart, ADeviceThatIsNoTerminalSetsTheFault) {
  support::Rig rig({.serialDevice = "/dev/null"});
  Devices& devices = rig.platform().devices;
  EXPECT_EQ(devices.HVIO_devInit(kComm1Device), E_DEV_UNUSABLE);
  EXPECT_TRUE(*devices.devtab[kComm1Device].fault);
  EXPECT_EQ(devices.HVIO_devControl(kComm1Device, StopBits, 2), 0);
  EXPECT_EQ(rig.console, "ERROR in setting Stop bits for TTY Port\n");
}

}  // namespace
}  // namespace kest::platform
