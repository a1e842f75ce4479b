# Speech mode with two seconds of a voice: the recognising screen, then a
# phrase with a save control and the recording's player.
# The onboarding is seen once, so the next start opens on the menu.
frames 1
tap Splash/SkipButton
restart
frames 1
expect shown Menu
tap Menu/SpeakButton
expect shown Translator
expect shown MenuButton
mic Tests/Data/voice2s.wav
tap Translator/MicrophoneButton
expect shown Translator/Timer
wait 2
expect text Translator/Timer 0:02
tap Translator/MicrophoneButton
expect shown Recognize
expect hidden Translator
expect hidden MenuButton
wait 12.1
expect shown SpeakTranslationResult
expect hidden Recognize
expect shown SpeakTranslationResult/NormalTitleText
expect hidden SpeakTranslationResult/FailedTitleText
expect shown SpeakTranslationResult/TranslateText
expect shown SpeakTranslationResult/SaveButton
expect shown SpeakTranslationResult/PlayButton
expect shown RecorderPlayer/AudioSlider
tap SpeakTranslationResult/PlayButton
wait 0.5
tap SpeakTranslationResult/SaveButton
wait 0.1
expect shown Menu
expect hidden RecorderPlayer
