# Speech mode with two seconds of silence: the recognising screen, then the
# failure title without a translation or a save control.
frames 1
tap Splash/SkipButton
restart
frames 1
expect shown Menu
tap Menu/SpeakButton
mic Tests/Data/silence2s.wav
tap Translator/MicrophoneButton
wait 2
tap Translator/MicrophoneButton
expect shown Recognize
wait 12.1
expect shown SpeakTranslationResult
expect shown SpeakTranslationResult/FailedTitleText
expect hidden SpeakTranslationResult/NormalTitleText
expect hidden SpeakTranslationResult/TranslateText
expect hidden SpeakTranslationResult/SaveButton
expect shown SpeakTranslationResult/RepeatButton
expect shown SpeakTranslationResult/PlayButton
tap SpeakTranslationResult/RepeatButton
expect shown Translator
