# The emoji board with the loop timer: a 10-second timer counts down only
# while an emoji sounds, and ends by itself.
frames 1
tap Splash/SkipButton
tap Onboarding/NextButton
tap Onboarding/NextButton
tap Onboarding/NextButton
tap Menu/EmojiButton
expect shown Emoji
expect shown MenuButton
expect shown Emoji/TimerButton/Caption
expect hidden Emoji/TimerButton/Digits
tap Emoji/TimerButton
expect shown Emoji/TimerPanel
tap TimerPanel/TimerOption#0
expect hidden Emoji/TimerButton/Caption
expect text Emoji/TimerButton/Digits 0:10
tap TimerPanel/SaveTimerValueButton
expect hidden Emoji/TimerPanel
wait 2
expect text Emoji/TimerButton/Digits 0:10
press Emoji/EmojiItem#0
release Emoji/EmojiItem#0
wait 1
expect text Emoji/TimerButton/Digits 0:08
# A press on the sounding emoji stops it; the time stands still.
press Emoji/EmojiItem#0
wait 2
expect text Emoji/TimerButton/Digits 0:08
# Another emoji continues the countdown until the timer ends by itself.
press Emoji/EmojiItem#4
wait 9.5
expect shown Emoji/TimerButton/Caption
expect hidden Emoji/TimerButton/Digits
tap MenuButton
expect shown Menu
