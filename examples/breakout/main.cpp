// Breakout: a complete small game on the engine, with no asset files.
//
// Left and Right (or A and D) move the paddle, Space launches the ball and
// starts a new game after the last ball or the last brick. Escape quits.
// Everything is drawn from shapes, text and one texture made in code.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <Engine/Colours.h>
#include <Engine/DebugPrinter.h>
#include <Engine/FixedStep.h>
#include <Engine/Fonts.h>
#include <Engine/OGLGame.h>

namespace {
constexpr int WIDTH = 640; // logical pixels
constexpr int HEIGHT = 480;
constexpr int COLUMNS = 10;
constexpr int ROWS = 6;
constexpr float BRICK_W = 64.0f; // a brick's cell; the brick leaves a gap of 2 on each side
constexpr float BRICK_H = 24.0f;
constexpr float BRICKS_TOP = 60.0f;
constexpr float PADDLE_W = 80.0f;
constexpr float PADDLE_H = 12.0f;
constexpr float PADDLE_Y = 440.0f;
constexpr float PADDLE_SPEED = 360.0f; // pixels per second
constexpr float BALL_RADIUS = 6.0f;
constexpr float BALL_SPEED = 300.0f; // pixels per second
constexpr int LIVES = 3;
constexpr int TILE = 40; // the background tile, in pixels
const char* const TILE_TEXTURE = "generated/tile";

// One colour per row, top to bottom: red, orange, yellow, green, cyan, blue.
const KIVO::Colour ROW_COLOURS[ROWS] = {{0.9f, 0.1f, 0.1f},   {1.0f, 0.5f, 0.0f},
                                        {0.95f, 0.85f, 0.1f}, {0.1f, 0.8f, 0.2f},
                                        {0.1f, 0.8f, 0.9f},   {0.2f, 0.3f, 0.95f}};
const KIVO::Colour PADDLE_COLOUR(0.85f, 0.3f, 0.85f);
const KIVO::Colour TITLE_COLOUR(1.0f, 0.84f, 0.0f);
const KIVO::Colour TEXT_COLOUR(0.8f, 0.8f, 0.8f);

// Where text starts to be centred across the window: the measured width is
// exactly what drawText draws. Measuring is all it does, so a Fonts will do.
// Text lands on whole pixels; this takes the left one of a half.
float centredX(const KIVO::Fonts& fonts, const std::string& text, float scale) {
  return std::floor((WIDTH - fonts.measureText(text, scale).width) / 2);
}
} // namespace

class Breakout : public KIVO::OGLGame {
public:
  bool init() override {
    game_width = WIDTH;
    game_height = HEIGHT;
    game_name = "KIVO breakout";
    if (!initAPI(KIVO::Renderer::WINDOWED)) {
      return false;
    }
    renderer->setClearColour(KIVO::Colour(KIVO::COLOURS::BLACK));
    if (!makeBackground()) {
      return false;
    }
    newGame();
    return true;
  }

  void update(const KIVO::GameTime& time) override {
    using namespace KIVO::KEYS;
    // "Pressed" is true for one frame per press, so read it once per frame,
    // outside the steps; held keys ("down") can be read in every step.
    if (inputs->keyPressed(KEY_ESCAPE)) {
      signalExit();
      return;
    }
    if (inputs->keyPressed(KEY_SPACE)) {
      if (state == SERVING) {
        launch();
      } else if (state == LOST || state == WON) {
        newGame();
      }
    }

    // The ball moves at most 5 pixels a step, less than a brick is tall, so
    // it cannot pass through one however long the frame was.
    fixed_step.beginFrame(time);
    while (fixed_step.nextStep()) {
      const float seconds = static_cast<float>(fixed_step.step());
      const bool left = inputs->keyDown(KEY_LEFT) || inputs->keyDown(KEY_A);
      const bool right = inputs->keyDown(KEY_RIGHT) || inputs->keyDown(KEY_D);
      const float direction = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
      paddle_x += direction * PADDLE_SPEED * seconds;
      paddle_x = std::clamp(paddle_x, 0.0f, WIDTH - PADDLE_W);
      if (state != PLAYING) {
        placeBallOnPaddle();
        continue;
      }
      if (!moveBall(seconds)) {
        // The ball is lost: show it back on the paddle before anything else
        // happens, so the rest of this frame's steps wait.
        --lives;
        state = lives > 0 ? SERVING : LOST;
        placeBallOnPaddle();
        fixed_step.stopFrame();
      } else if (bricks_left == 0) {
        state = WON;
        fixed_step.stopFrame();
      }
    }
  }

  void render(const KIVO::GameTime&) override {
    // One sprite drawn many times: the batch copies what it needs per draw.
    for (int y = 0; y < HEIGHT; y += TILE) {
      for (int x = 0; x < WIDTH; x += TILE) {
        tile->xPos(static_cast<float>(x));
        tile->yPos(static_cast<float>(y));
        renderer->renderSprite(*tile);
      }
    }
    for (int row = 0; row < ROWS; ++row) {
      for (int column = 0; column < COLUMNS; ++column) {
        if (!bricks[row * COLUMNS + column]) {
          continue;
        }
        const float x = column * BRICK_W + 2;
        const float y = BRICKS_TOP + row * BRICK_H + 2;
        renderer->renderRectangle(x, y, BRICK_W - 4, BRICK_H - 4, ROW_COLOURS[row]);
        // A half-transparent black edge shades the brick's own colour.
        renderer->renderRectangleOutline(x, y, BRICK_W - 4, BRICK_H - 4, 2.0f,
                                         KIVO::Colour(KIVO::COLOURS::BLACK), 0.4f);
      }
    }
    renderer->renderRectangle(paddle_x, PADDLE_Y, PADDLE_W, PADDLE_H, PADDLE_COLOUR);
    renderer->renderCircle(ball_x, ball_y, BALL_RADIUS, KIVO::Colour(KIVO::COLOURS::WHITE));

    const std::string title = "KIVO breakout";
    renderer->drawText(title, centredX(*renderer, title, 1.5f), 36, 1.5f, TITLE_COLOUR);
    renderer->drawText("score " + std::to_string(score), 10, 30, 1.0f, TEXT_COLOUR);
    const std::string lives_text = "lives " + std::to_string(lives);
    const KIVO::TextSize lives_size = renderer->measureText(lives_text, 1.0f);
    renderer->drawText(lives_text, WIDTH - 10 - lives_size.width, 30, 1.0f, TEXT_COLOUR);
    const char* prompt = state == SERVING ? "press space"
                         : state == LOST  ? "game over - press space"
                         : state == WON   ? "you win - press space"
                                          : nullptr;
    if (prompt != nullptr) {
      renderer->drawText(prompt, centredX(*renderer, prompt, 1.0f), 320, 1.0f, TEXT_COLOUR);
    }
  }

private:
  enum State { SERVING, PLAYING, LOST, WON };

  // A 40 x 40 tile: dark blue with a lighter line along its top and left
  // edges, so that the tiles together draw a grid.
  bool makeBackground() {
    std::vector<unsigned char> rgba(TILE * TILE * 4);
    for (int y = 0; y < TILE; ++y) {
      for (int x = 0; x < TILE; ++x) {
        const bool line = x < 2 || y < 2;
        unsigned char* texel = &rgba[(y * TILE + x) * 4];
        texel[0] = line ? 40 : 16;
        texel[1] = line ? 48 : 20;
        texel[2] = line ? 96 : 40;
        texel[3] = 255;
      }
    }
    // The pixels are copied: the vector may go once createTexture returns.
    tile = renderer->createUniqueSprite();
    if (!renderer->createTexture(TILE_TEXTURE, rgba.data(), TILE, TILE) ||
        !tile->loadTexture(TILE_TEXTURE)) {
      KIVO::DebugPrinter{} << "breakout: cannot make the background texture" << std::endl;
      return false;
    }
    tile->width(TILE);
    tile->height(TILE);
    return true;
  }

  void newGame() {
    bricks.assign(ROWS * COLUMNS, true);
    bricks_left = ROWS * COLUMNS;
    score = 0;
    lives = LIVES;
    paddle_x = (WIDTH - PADDLE_W) / 2;
    state = SERVING;
    placeBallOnPaddle();
  }

  void placeBallOnPaddle() {
    ball_x = paddle_x + PADDLE_W / 2;
    ball_y = PADDLE_Y - BALL_RADIUS - 1;
  }

  void launch() {
    // Up and a little to the right, so the first bounce is not straight.
    velocity_x = BALL_SPEED * 0.5f;
    velocity_y = -BALL_SPEED * std::sqrt(0.75f);
    state = PLAYING;
  }

  // Moves the ball one step and bounces it; false once it falls past the
  // paddle.
  bool moveBall(float seconds) {
    ball_x += velocity_x * seconds;
    ball_y += velocity_y * seconds;
    if (ball_x < BALL_RADIUS || ball_x > WIDTH - BALL_RADIUS) {
      ball_x = std::clamp(ball_x, BALL_RADIUS, WIDTH - BALL_RADIUS);
      velocity_x = -velocity_x;
    }
    if (ball_y < BALL_RADIUS) {
      ball_y = BALL_RADIUS;
      velocity_y = std::abs(velocity_y);
    }
    if (ball_y > HEIGHT + BALL_RADIUS) {
      return false;
    }
    if (velocity_y > 0 && hits(paddle_x, PADDLE_Y, PADDLE_W, PADDLE_H)) {
      // Where it lands on the paddle steers it: up to 60 degrees off vertical.
      const float offset = (ball_x - (paddle_x + PADDLE_W / 2)) / (PADDLE_W / 2);
      const float angle = std::clamp(offset, -1.0f, 1.0f) * 1.047f;
      velocity_x = BALL_SPEED * std::sin(angle);
      velocity_y = -BALL_SPEED * std::cos(angle);
      ball_y = PADDLE_Y - BALL_RADIUS;
    }
    hitBrick();
    return true;
  }

  // Removes the first brick the ball touches and bounces off it, along the
  // axis it reaches into the brick least.
  void hitBrick() {
    for (int i = 0; i < ROWS * COLUMNS; ++i) {
      const float x = (i % COLUMNS) * BRICK_W + 2;
      const float y = BRICKS_TOP + (i / COLUMNS) * BRICK_H + 2;
      if (!bricks[i] || !hits(x, y, BRICK_W - 4, BRICK_H - 4)) {
        continue;
      }
      bricks[i] = false;
      --bricks_left;
      score += 10 * (ROWS - i / COLUMNS); // higher rows are worth more
      const float into_x =
          std::min(ball_x + BALL_RADIUS - x, x + BRICK_W - 4 - (ball_x - BALL_RADIUS));
      const float into_y =
          std::min(ball_y + BALL_RADIUS - y, y + BRICK_H - 4 - (ball_y - BALL_RADIUS));
      if (into_x < into_y) {
        velocity_x = -velocity_x;
      } else {
        velocity_y = -velocity_y;
      }
      return;
    }
  }

  // Whether the ball overlaps the box: the box's nearest point to the centre
  // lies within the radius.
  bool hits(float x, float y, float w, float h) const {
    const float near_x = std::clamp(ball_x, x, x + w);
    const float near_y = std::clamp(ball_y, y, y + h);
    const float dx = ball_x - near_x;
    const float dy = ball_y - near_y;
    return dx * dx + dy * dy < BALL_RADIUS * BALL_RADIUS;
  }

  KIVO::FixedStep fixed_step; // lives from frame to frame
  std::unique_ptr<KIVO::Sprite> tile;
  std::vector<bool> bricks; // row by row, true while standing
  int bricks_left = 0;
  int score = 0;
  int lives = LIVES;
  State state = SERVING;
  float paddle_x = 0; // left edge, pixels
  float ball_x = 0;   // centre, pixels
  float ball_y = 0;
  float velocity_x = 0; // pixels per second
  float velocity_y = 0;
};

int main() {
  Breakout game;
  if (!game.init()) {
    return 1;
  }
  return game.run();
}
