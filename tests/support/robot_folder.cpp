// The robot folder of the test prefix and robot files for the shell's tests.
#include "tests/support/robot_folder.h"

#include "robot/datafolder.h"
#include "tests/support/test_support.h"

namespace testing_support {

// The [General] keys come in a fixed order, and Description, OriginalSpeed, UseSimilarWin and
// RunAtBackground are always written with fixed values. Each script line then gets its own CR LF,
// so lines {"a", "b"} end the text with "[Script]\r\na\r\nb\r\n".
std::string RobotFileText(const RobotFixture& r) {
  std::string text = "[General]\r\nName=" + r.name + "\r\nStartKey=" + r.startKey + "\r\nEndKey=" + r.endKey +
                     "\r\nDescription=\r\nEnable=" + std::to_string(r.enable) +
                     "\r\nRepeatOption=" + std::to_string(r.repeatOption) +
                     "\r\nRepeatTimes=" + std::to_string(r.repeatTimes) +
                     "\r\nOriginalSpeed=1\r\nUseSimilarWin=0\r\nUseRecWin=" + std::to_string(r.useRecWin) +
                     "\r\nTriggerRobot=" + r.trigger +
                     "\r\nRunAtBackground=0\r\n[Script]\r\n";
  for (const std::string& line : r.lines) text += line + "\r\n";
  return text;
}

// The folder is created first, then emptied, so each test starts with no robot files, even ones an
// earlier run left behind.
RobotFolder::RobotFolder() : path_(GetRobotFolder().GetString()) {
  CreateFolderPath(path_.c_str());
  Clear();
}

RobotFolder::~RobotFolder() { Clear(); }

void RobotFolder::Write(const RobotFixture& robot) const { WriteFileBytes(File(robot.name), RobotFileText(robot)); }

// The whole tree is removed and the folder made again, so Write can always create files in it.
void RobotFolder::Clear() const {
  RemoveTree(path_);
  CreateFolderPath(path_.c_str());
}

}  // namespace testing_support
